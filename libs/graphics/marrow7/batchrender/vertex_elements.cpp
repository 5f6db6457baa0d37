/*
 * Flattens per-stream lists of shader variables into one element array, stream by stream, and
 * makes a vertex declaration from it. The device's declaration manager is kept in step:
 * registration follows a successful create, and unregistering comes before the destroy.
 */
#include "graphics/marrow7/batchrender/vertex_elements.h"

namespace tvk::graphics {

bool CreateRegisteredDeclaration(render::VertexDeclaration& declaration, std::initializer_list<StreamElements> streams) {
    std::vector<render::VertexElementDesc> elements;
    for (const StreamElements& stream : streams) {
        for (ShaderVariable variable : stream.m_variables) {
            elements.push_back(GetVertexElementDesc(variable, stream.m_stream));
        }
    }
    // Returning here keeps a declaration that could not be made out of the manager.
    if (!declaration.Create(elements.data(), elements.size())) return false;
    if (render::VertexDeclarationManager* manager = render::VertexDeclarationManager::InstancePtr()) {
        manager->Register(&declaration);
    }
    return true;
}

void DestroyRegisteredDeclaration(render::VertexDeclaration& declaration) {
    if (render::VertexDeclarationManager* manager = render::VertexDeclarationManager::InstancePtr()) {
        manager->Unregister(&declaration);
    }
    declaration.Destroy();
}

}  // namespace tvk::graphics
