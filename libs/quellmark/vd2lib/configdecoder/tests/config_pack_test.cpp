// Location and object records and their models read from pack files on disk
// through the classic store's local loader, as the client reads them.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "cachegen/classic_record_encoder.h"
#include "cachegen/group_encoder.h"
#include "cachegen/index_encoder.h"
#include "file_test_folder.h"
#include "quellmark/torvik3/cask/cask_local_loader.h"
#include "quellmark/vd2lib/configdecoder/loc_type.h"
#include "quellmark/vd2lib/configdecoder/obj_type.h"
#include "quellmark/vd2lib/configdecoder/tests/model_archive.h"

namespace tvk::quellmark::configdecoder {
namespace {

using cachegen::Bytes;

// A pack file: the index container, then the groups' containers back to
// back in ascending id order; group g holds the files given for it.
Bytes PackFile(const std::map<int, std::vector<Bytes>>& groups) {
    // The map iterates in ascending id order, so the index entries and the containers are gathered
    // in the same order and the index describes the bytes as they lie in the file.
    cachegen::IndexLayout layout;
    std::vector<Bytes> containers;
    for (const auto& [id, files] : groups) {
        Bytes container = cachegen::EncodeContainer(cachegen::Compression::GZIP, cachegen::ChunkGroupFiles(files, 1));
        // GroupOfFiles has to see the container before the next line moves it away; swapped, it
        // would describe a moved-from buffer.
        layout.groups.push_back(cachegen::GroupOfFiles(id, container, files.size()));
        containers.push_back(std::move(container));
    }
    // The index comes first in the file but is encoded last, because it needs an entry for each
    // finished container.
    Bytes out = cachegen::EncodeContainer(cachegen::Compression::GZIP, cachegen::EncodeIndex(layout));
    for (const Bytes& c : containers) out.insert(out.end(), c.begin(), c.end());
    return out;
}

// ASSERT_TRUE needs a function returning void. A failed write ends only this helper, and the test
// that called it runs on.
void Write(const std::string& path, const Bytes& bytes) {
    ASSERT_TRUE(tvk::test::WriteText(path, std::string(bytes.begin(), bytes.end())));
}

TEST(ConfigPack, LocationsAndObjectsFromPackFiles) {
    cachegen::LocRecord door;
    door.name = "Door";
    door.shapedModels = {{{0, 0}}};
    door.ops[0] = "Open";
    cachegen::ObjRecord note;
    note.name = "Note";
    note.model = 0;
    // The certificate record carries just two links: template 0 is the note and link 2 is the
    // sword. Those numbers are file positions in the group, so the order note, cert, sword in the
    // pack below must stay.
    cachegen::ObjRecord cert;
    cert.certTemplate = 0;
    cert.certLink = 2;
    cachegen::ObjRecord sword;
    sword.name = "Sword";
    sword.cost = 90;
    // Declared before the loader, so it is destroyed after it and the folder outlives whatever
    // reads from it.
    tvk::test::TempFolder dir;
    Write(dir / "config.pack",
          PackFile({{LocType::CONFIG_GROUP, {cachegen::EncodeLoc(door)}},
                    {ObjType::CONFIG_GROUP, {cachegen::EncodeObj(note), cachegen::EncodeObj(cert), cachegen::EncodeObj(sword)}}}));
    Write(dir / "models.pack", PackFile({{0, {test::TriangleModel()}}}));

    // The array is indexed by archive id and unused slots stay null. Slots 2 and 7 must match the
    // ids passed to OpenCask.
    const char* names[torvik3::CaskArchiveId::ID_LIMIT] = {};
    names[2] = "config.pack";
    names[7] = "models.pack";
    torvik3::CaskLocalLoader loader;
    ASSERT_FALSE(loader.Initialize(names, torvik3::CaskArchiveId::ID_LIMIT, dir.Path()).IsError());
    shared_ptr<torvik3::Cask>& config = loader.OpenCask(2, false, false, false, false, nullptr);
    shared_ptr<torvik3::Cask>& models = loader.OpenCask(7, false, false, false, false, nullptr);
    ASSERT_TRUE(config && models);
    // Both set-up calls come before the first GetModel and GetModelLit, which build models.
    dash3d::Pix3D::InitTables();
    dash3d::ModelUnlitImpl::Init();
    LocType::ResetCache();
    ObjType::ResetCache();
    LocType::Init(config.get(), models.get(), false);
    ObjType::Init(config.get(), models.get(), true, nullptr);

    const shared_ptr<LocType> loc = LocType::List(0);
    EXPECT_EQ(loc->m_name, "Door");
    EXPECT_EQ(loc->m_active, 1);
    const shared_ptr<dash3d::ModelSource> model = loc->GetModel(0, 3, 0, 0, 0, 0);
    ASSERT_TRUE(model);
    EXPECT_TRUE(model->IsLit());
    EXPECT_TRUE(loc->CheckModel(0));

    EXPECT_EQ(ObjType::m_numDefinitions, 3);
    const shared_ptr<ObjType> c = ObjType::List(1);
    // The file of object 1 holds neither name nor cost: "Sword" and 90 come from object 2 through
    // the link. None of the three records sets stackable here, so the 1 comes from turning the
    // object into a certificate.
    EXPECT_EQ(c->m_name, "Sword");
    EXPECT_EQ(c->m_cost, 90);
    EXPECT_EQ(c->m_stackable, 1);
    ASSERT_TRUE(c->GetModelLit(1));
    // Two calls must compare equal, so a repeated request gives the same lit model instead of
    // building another.
    EXPECT_EQ(c->GetModelLit(1), c->GetModelLit(1));

    // The types were given raw pointers to archives opened by the loader, so they are detached
    // before the loader goes out of scope.
    LocType::ResetCache();
    ObjType::ResetCache();
    LocType::Init(nullptr, nullptr, false);
    ObjType::Init(nullptr, nullptr, false, nullptr);
}

}  // namespace
}  // namespace tvk::quellmark::configdecoder
