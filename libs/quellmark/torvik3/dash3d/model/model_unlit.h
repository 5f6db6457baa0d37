#pragma once
// The editable, renderer-neutral model interface: geometry edits, recolour
// and retexture, normals, lighting into a lit model and shared lighting with
// neighbours. The classic implementation is ModelUnlitImpl.
#include <cstdint>
#include <vector>

#include "quellmark/torvik3/dash3d/model/model_source.h"

namespace tvk::quellmark::torvik3 {
class Cask;
}

namespace tvk::quellmark::dash3d {

// The version-7 renderer draws the scene: loading and combining make
// version-7 models, which record their edits. Set at map rebuild.
extern bool g_usingHeptar;

class ModelUnlit : public ModelSource {
public:
    virtual bool IsForHeptar() const = 0;
    virtual void CalculateNormals() = 0;
    virtual shared_ptr<ModelLit> Light(int ambient, int contrast, int lightX, int lightY, int lightZ) = 0;
    virtual shared_ptr<ModelLit> LightWithPrepared(int lightX, int lightY, int lightZ) {
        return Light(m_ambient, m_contrast, lightX, lightY, lightZ);
    }
    virtual void PrepareForShareLight(int16_t ambient, int16_t contrast) = 0;
    virtual shared_ptr<ModelUnlit> CopyForShareLight() = 0;
    virtual shared_ptr<ModelUnlit> HillSkewCopy(int level, int x, int y, int z, int skewLimit) = 0;
    virtual void Rotate90() = 0;
    virtual void Rotate180() = 0;
    virtual void Rotate270() = 0;
    virtual void RotateYAxis(int angle) = 0;
    virtual void RotateXAxis(int angle) = 0;
    virtual void Translate(int dx, int dy, int dz) = 0;
    virtual void Recolour(int16_t from, int16_t to) = 0;
    virtual void Retexture(int16_t from, int16_t to) = 0;
    virtual void Mirror() = 0;
    virtual void Resize(int sx, int sy, int sz) = 0;
    virtual void ResizePrecise(int sx, int sy, int sz, int divisor) = 0;

    // File `file` of group `group`; empty while the archive does not have it
    // or when the record does not decode.
    static shared_ptr<ModelUnlit> Load(torvik3::Cask& archive, int group, int file, bool flag);
    static shared_ptr<ModelUnlit> Combine(const std::vector<shared_ptr<ModelUnlit>>& parts);
    static shared_ptr<ModelUnlit> Copy(const ModelUnlit& src, bool shareVertices, bool shareColours,
                                       bool shareTextures, bool shareAlpha);
    static void ShareLight(ModelUnlit& a, ModelUnlit& b, int dx, int dy, int dz, bool hideFaces);
    // The colour with its lightness scaled by lightness / 128, kept in 2..126.
    static int GetColour(int hsl, int lightness);
    static int GetTexLight(int lightness);

    int16_t m_ambient = 0;
    int16_t m_contrast = 0;
};

}  // namespace tvk::quellmark::dash3d
