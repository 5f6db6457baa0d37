// The entry points the rest of the client and the scripts know Client by,
// where they take more than a line: each hands the work to its subject.
#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "core/assert.h"
#include "quellclient/client/client.h"
#include "quellclient/interfaces/component_values.h"
#include "quellclient/interfaces/interface_loop.h"
#include "quellmark/torvik3/dash3d/world/world.h"
#include "quellmark/vd2lib/configdecoder/obj_type.h"

namespace tvk::quellmark {

// ---- Loading ----

torvik3::Cask* Client::OpenCask(torvik3::CaskArchiveId id, bool discardPacked, bool discardUnpacked, bool prefetchAll,
                                bool optional) {
    // The four flags are all bool and passed by position: discard packed, discard unpacked,
    // prefetch, optional. A swapped pair compiles without complaint.
    return m_assetLoader.OpenCask(id, discardPacked, discardUnpacked, prefetchAll, optional);
}

void Client::AddPrecacheCASK(torvik3::Cask* archive, const std::string& label) {
    m_assetLoader.AddPrecacheCASK(archive, label);
}

// ---- Redraw ----

void Client::MessageBox(const std::string& text, bool flush) {
    // With the switch off the text is dropped without a trace, so a caller cannot count on the
    // message having been shown.
    if (m_clientSwitches.m_messageBox) m_frameComposer.MessageBox(text, flush);
}

void Client::DirtyArea(int32_t x, int32_t y, int32_t width, int32_t height) {
    m_screenAreas.MarkRedraw(x, y, width, height);
}

// ---- Interface drawing ----

shared_ptr<configdecoder::ObjSprite> Client::GetObjSprite(int32_t object, int32_t count, int32_t outline,
                                                          int32_t shadowColour, int32_t numberMode) {
    return m_interfaceDraw.GetObjSprite(object, count, outline, shadowColour, numberMode);
}

// Takes printf-style arguments and formats them into a fixed buffer. vsnprintf cuts what does not
// fit and still ends the string, so at most 255 characters are drawn.
void Client::DrawDebugString(int32_t x, int32_t y, const char* format, ...) {
    char text[256];
    va_list args;
    va_start(args, format);
    std::vsnprintf(text, sizeof(text), format, args);
    // Has to run before the function returns, to pair with va_start.
    va_end(args);
    // The text goes first here, while this method's own callers give the position first.
    m_interfaceDraw.DrawDebugString(text, x, y);
}

// ---- Loading ----

torvik3::Cask* Client::GetSprites() const {
    // Looked up anew on each call instead of being kept. The archive must have been opened by
    // then: the assertion catches a call that comes too early, and callers can use the result
    // without a null test of their own.
    torvik3::Cask* sprites = m_assetLoader.GetAssets().GetArchive(AssetLoader::SPRITE_ARCHIVE);
    TVK_ASSERT_MSG(sprites != nullptr, "m_pSprites != nullptr");
    return sprites;
}

// ---- Actions ----

bool Client::IsLocOnPlayersLevel(int32_t x, int32_t z, int64_t typeCode) {
    // A negative answer from the scene means no match, while 0 counts as found, hence the
    // comparison with >= 0. The scene is asked about the build area's current level only.
    return m_buildArea.GetScene().TypeCode2(m_buildArea.GetCurrentLevel(), x, z, typeCode) >= 0;
}

// The flag supplies only x and z; the level is the current one at the time of the call, so the
// same flag gives another coordinate after the level changes.
vd2lib::CoordGrid Client::GetMinimapFlagCoord() {
    return vd2lib::CoordGrid(m_buildArea.GetCurrentLevel(), m_worldEffects.GetDestinationFlagX(),
                             m_worldEffects.GetDestinationFlagZ());
}

// ---- Object search ----

int32_t Client::FindObjects(const std::string& query, bool tradeableOnly) {
    return m_objectSearch.FindObjects(query, tradeableOnly);
}

// ---- Side bars ----

bool Client::ShouldExpandWindowForSideBars(const RenderState::WindowProperties& properties,
                                           const RenderState::WindowSetOptions& options) {
    // Called on the class and not on a member, so the answer comes from the two arguments and not
    // from this client's own layout.
    return WindowLayout::ShouldExpandWindowForSideBars(properties, options);
}

// ---- Scene draw ----

void Client::GameDrawMain(int32_t x, int32_t y, int32_t width, int32_t height, int32_t flags) {
    m_sceneDraw.GameDrawMain(x, y, width, height, flags);
}

void Client::GdmCalcWindowSize(int32_t x, int32_t y, int32_t width, int32_t height, bool drawBars) {
    m_sceneDraw.GdmCalcWindowSize(x, y, width, height, drawBars);
}

// ---- Build area ----

LocChange& Client::LocChangeCreate(int32_t level, int32_t x, int32_t z, int32_t layer, int32_t id, int32_t shape,
                                   int32_t rotation, uint8_t options, int32_t startDelay, int32_t endDelay) {
    // Handed back by reference, so the caller can go on changing the record itself. FindLocChange
    // returns by value, and changes to its result stay in that copy.
    return m_buildArea.LocChangeCreate(level, x, z, layer, id, shape, rotation, options, startDelay, endDelay);
}

bool Client::LocChangeAnim(int32_t level, int32_t x, int32_t z, int32_t layer, int32_t sequence) {
    return m_buildArea.LocChangeAnim(level, x, z, layer, sequence);
}

LocChange Client::FindLocChange(int32_t level, int32_t x, int32_t z, int32_t newId) const {
    return m_buildArea.FindLocChange(level, x, z, newId);
}

// The order differs from LocChangeCreate: here layer comes before x and z, and rotation before
// shape; there layer follows z, and shape precedes rotation. All are plain integers, so a call
// written in the other order compiles and changes the wrong thing.
void Client::LocChangeUnchecked(int32_t level, int32_t layer, int32_t x, int32_t z, int32_t id, int32_t rotation,
                                int32_t shape, int32_t sequence) {
    m_buildArea.LocChangeUnchecked(level, layer, x, z, id, rotation, shape, sequence);
}

bool Client::RunUpdateObjStackTrigger(int32_t level, int32_t x, int32_t z) {
    return m_buildArea.RunUpdateObjStackTrigger(level, x, z);
}

// ---- Sound and music ----

void Client::PlaySongs(const std::vector<int32_t>& songs, int32_t fadeOutDelay, int32_t fadeOutDuration,
                       int32_t fadeInDelay, int32_t fadeInDuration) {
    // The fade-out pair comes before the fade-in pair, and in both the delay precedes the
    // duration.
    m_soundSystem.PlaySongs(songs, fadeOutDelay, fadeOutDuration, fadeInDelay, fadeInDuration);
}

void Client::TriggerSeqSound(const configdecoder::SeqType& seq, int32_t frame, int32_t x, int32_t z) {
    m_soundSystem.TriggerSeqSound(seq, frame, x, z);
}

void Client::TriggerSeqSoundKeyFramed(const configdecoder::SeqType& seq, int32_t frame, int32_t x, int32_t z) {
    m_soundSystem.TriggerSeqSoundKeyFramed(seq, frame, x, z);
}

// ---- The open interface tree ----

SubInterface& Client::OpenSubinterface(int32_t layer, int32_t group, int32_t type) {
    // The reference lets the caller go on setting up the opened entry. CloseSubinterface names an
    // entry by the same layer and group, in the same order.
    return m_interfaceTree.OpenSubinterface(layer, group, type);
}

void Client::CloseSubinterface(int32_t layer, int32_t group, bool unload) {
    m_interfaceTree.CloseSubinterface(layer, group, unload);
}

void Client::ComponentUpdated(const std::shared_ptr<vd2lib::IfType>& component) {
    m_interfaceTree.ComponentUpdated(component);
}

// The two flags are separate: one asks for resize hooks to be run, the other for them to be
// forced. Hooks queued by layout are run in GameLoop through RunHookQueue.
void Client::InterfaceCalculateSizeAndPosAll(bool runResizeHooks, bool forceResizeHooks) {
    m_interfaceTree.InterfaceCalculateSizeAndPosAll(runResizeHooks, forceResizeHooks);
}

std::shared_ptr<vd2lib::IfType> Client::GetParentInterface(const std::shared_ptr<vd2lib::IfType>& component) {
    return m_interfaceTree.GetParentInterface(component);
}

// ---- NPCs and players ----

void Client::GlTimeoutChat() {
    // Overhead chat is kept in two tables, and both must be counted down together. GameLoop calls
    // this once per tick while the client is not frozen, so a second call in the same tick would
    // shorten the texts' time.
    m_playerTable.GlTimeoutPlayerChat();
    m_npcTable.GlTimeoutChat();
}

void Client::TriggerPlayerAnim(ClientPlayer& player, int32_t sequence, int32_t delay) {
    // A class-level call: the player to animate is the one passed in, and no table lookup is made
    // here. InjectRoutePoints works the same way.
    PlayerTable::TriggerPlayerAnim(player, sequence, delay);
}

void Client::InjectRoutePoints(ClientPlayer& player, int32_t x, int32_t z, uint8_t speed) {
    PlayerTable::InjectRoutePoints(player, x, z, speed);
}

// ---- Interface walk ----

bool Client::Hide(const std::shared_ptr<vd2lib::IfType>& component) { return GetInterfaceLoop().Hide(component); }

void Client::ClearHookQueueMouseEvents(bool scrollOnly) { GetInterfaceLoop().ClearHookQueueMouseEvents(scrollOnly); }

// Answered by the buttons' object, not by the interface loop that serves most of the calls around
// it.
std::string Client::TargetVerb(const vd2lib::IfType& component) { return m_interfaceButtons.TargetVerb(component); }

void Client::DoStashed(int32_t x, int32_t y) { GetInterfaceLoop().DoStashed(x, y); }

// The visible height comes before the scroll height, and the bar's own position before the mouse
// position.
void Client::DoScrollbar(const std::shared_ptr<vd2lib::IfType>& component, int32_t x, int32_t y, int32_t height,
                         int32_t scrollHeight, int32_t mouseX, int32_t mouseY) {
    GetInterfaceLoop().DoScrollbar(component, x, y, height, scrollHeight, mouseX, mouseY);
}

std::shared_ptr<vd2lib::IfType> Client::GetDragLayer(const vd2lib::IfType& component) {
    return GetInterfaceLoop().GetDragLayer(component);
}

std::shared_ptr<vd2lib::IfType> Client::ServerDraggable(const vd2lib::IfType& component) {
    return GetInterfaceLoop().ServerDraggable(component);
}

void Client::CancelDrag() { GetInterfaceLoop().CancelDrag(); }

bool Client::DraggingInterface() { return GetInterfaceLoop().DraggingInterface(); }

void Client::ResetDragScrollLayer() { GetInterfaceLoop().ResetDragScrollLayer(); }

void Client::ClearHardcodedMouseEvents() { GetInterfaceLoop().ClearHardcodedMouseEvents(); }

// Searches the list of pressed keys the input handler holds at this moment; an empty list gives
// false. ReportCamera asks KeyHeld instead, which is a different query on the same handler.
bool Client::KeyPressed(int32_t keyCode) const {
    const auto& pressed = m_inputHandler.GetPressedKeys();
    return std::find(pressed.begin(), pressed.end(), keyCode) != pressed.end();
}

void Client::CreateObjOverlay(const std::shared_ptr<vd2lib::IfType>& component) {
    GetInterfaceLoop().CreateObjOverlay(component);
}

void Client::DragTryPickup(const std::shared_ptr<vd2lib::IfType>& component, int32_t dx, int32_t dy) {
    GetInterfaceLoop().DragTryPickup(component, dx, dy);
}

void Client::TryStartDragContents(const std::shared_ptr<vd2lib::IfType>& component) {
    GetInterfaceLoop().TryStartDragContents(component);
}

void Client::IfButtonX(int32_t op, const std::shared_ptr<vd2lib::IfType>& component, const std::string& text,
                       int32_t item) {
    m_interfaceButtons.IfButtonX(op, component, text, item);
}

// ---- Older components' values ----

int32_t Client::GetIfVar(const vd2lib::IfType& component, int32_t programIndex) {
    // The helper is a temporary made around this client for the one call, so nothing kept in it
    // lasts until the next. GetIfActive and SubstituteVars do the same.
    return ComponentValues(*this).GetIfVar(component, programIndex);
}

bool Client::GetIfActive(const vd2lib::IfType& component) { return ComponentValues(*this).GetIfActive(component); }

std::string Client::SubstituteVars(const std::string& text, const vd2lib::IfType& component) {
    return ComponentValues(*this).SubstituteVars(text, component);
}

// Needs only the number and no client state, so no helper object is made, and the same holds for
// NiceNumber.
std::string Client::Inf(int32_t value) { return ComponentValues::Inf(value); }

std::string Client::NiceNumber(int32_t value) { return ComponentValues::NiceNumber(value); }

// ---- Variables ----


// ---- Camera ----

void Client::RecalcCameraFrustumTileVisibility(int32_t width, int32_t height) const {
    // This method is const, so the camera state's own method has to stay const for the call to
    // compile.
    m_cameraState.RecalcCameraFrustumTileVisibility(width, height);
}

void Client::CamFollow(int32_t x, int32_t y, int32_t z, int32_t pitch, int32_t yaw, int32_t zoomA, int32_t zoomB) {
    m_cameraState.CamFollow(x, y, z, pitch, yaw, zoomA, zoomB);
}

// The level comes last here, while the location change calls take it first. All three are
// integers, so a swapped call compiles.
void Client::TelePlayer(int32_t x, int32_t z, int32_t level, bool withFreecamKey) {
    m_cameraState.TelePlayer(x, z, level, withFreecamKey);
}

}  // namespace tvk::quellmark
