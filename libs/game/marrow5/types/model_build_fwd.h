#pragma once
// What the config records that build models name, declared: the engine core
// and model, the asset builder, its model job and a model's build request.
// They are defined in libraries above the records'; the asset builder's
// installs the hooks through which the records reach them.
namespace tvk::graphics {
class MW7Core;
class Model;
}  // namespace tvk::graphics

namespace tvk::game {

class AssetBuilder;
class BuildModelMain;
template <class T, class Job>
class BuildRequest;
using ModelBuildRequest = BuildRequest<graphics::Model, BuildModelMain>;

}  // namespace tvk::game
