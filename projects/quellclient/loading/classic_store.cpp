/*
 * Defines the constructor and destructor where the types held by unique_ptr are complete.
 */
#include "quellclient/loading/classic_store.h"

#include "cask/store/cask_resource_provider.h"
#include "quellmark/torvik3/cask/cask_loader.h"

namespace tvk::quellmark {

ClassicStore::ClassicStore() = default;
ClassicStore::~ClassicStore() = default;

}  // namespace tvk::quellmark
