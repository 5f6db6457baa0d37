#pragma once
// The client's cache reset of the classic config types: when the map is
// rebuilt for another renderer, when the client quits and when the configs
// are reloaded. It empties the caches listed in classic_cache_reset.cpp, in
// that order; the caches of every other type stay as they are.
namespace tvk::quellmark::configdecoder {

void ResetClientCaches();

}  // namespace tvk::quellmark::configdecoder
