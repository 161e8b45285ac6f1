#pragma once
// What the device last gave GL, piece by piece, so that a draw sends only
// what changed. Every piece starts unknown and is sent the first time.
#include <array>
#include <unordered_map>

#include "platform/d3d8/D3D8Types.h"
#include "platform/d3d8/GLApi.h"

namespace d3d8 {

template <class T>
struct Sent {
    T value{};
    bool known = false;

    // Runs send() and remembers want when GL does not have it yet.
    template <class F>
    void Update(const T& want, F&& send)
    {
        if (known && value == want)
            return;
        send();
        value = want;
        known = true;
    }
    void Forget() { known = false; }
};

using Colour4 = std::array<float, 4>;

// One channel (colour or alpha) of a texture unit's GL_COMBINE set-up.
struct Combiner {
    GLint mode = GL_MODULATE;
    float scale = 1.0f;
    std::array<GLint, 3> source{};
    std::array<GLint, 3> operand{};
};

struct SentCombiner {
    Sent<GLint> mode;
    Sent<float> scale;
    std::array<Sent<GLint>, 3> source;
    std::array<Sent<GLint>, 3> operand;
};

struct SamplerParameters {
    GLint magFilter = GL_NEAREST;
    GLint minFilter = GL_NEAREST;
    GLint wrapS = GL_REPEAT;
    GLint wrapT = GL_REPEAT;
    Colour4 border{};
    float lodBias = 0.0f;
    float minLod = 0.0f;
    float anisotropy = 1.0f;
};

struct SentSampler {
    Sent<GLint> magFilter, minFilter, wrapS, wrapT;
    Sent<Colour4> border;
    Sent<float> lodBias, minLod, anisotropy;
};

struct SentUnit {
    Sent<bool> enabled;
    Sent<GLuint> texture;
    Sent<GLuint> sampler;
    Sent<GLint> envMode;
    Sent<Colour4> factor;
    SentCombiner colour, alpha;
    SentSampler samplerParameters; // of this unit's own sampler object
    Sent<bool> texCoordArray;
};

struct SentMaterial {
    Colour4 diffuse{}, ambient{}, specular{}, emissive{};
    float shininess = 0.0f;
    bool operator==(const SentMaterial& o) const
    {
        return diffuse == o.diffuse && ambient == o.ambient && specular == o.specular && emissive == o.emissive &&
               shininess == o.shininess;
    }
};

class GLSentState {
public:
    // Nothing is known any more: the next draw sends everything it needs.
    void Forget() { *this = GLSentState{}; }

    void SetEnabled(GLenum cap, bool on)
    {
        auto& sent = m_caps[cap];
        sent.Update(on, [&] { on ? gl.Enable(cap) : gl.Disable(cap); });
    }
    // True unless GL is known to have cap off.
    bool MaybeEnabled(GLenum cap) const
    {
        const auto found = m_caps.find(cap);
        return found == m_caps.end() || !found->second.known || found->second.value;
    }
    void SetClientState(Sent<bool>& sent, GLenum array, bool on)
    {
        sent.Update(on, [&] { on ? gl.EnableClientState(array) : gl.DisableClientState(array); });
    }
    void SelectUnit(DWORD stage)
    {
        activeUnit.Update(GLenum(GL_TEXTURE0 + stage), [&] { gl.ActiveTexture(GL_TEXTURE0 + stage); });
    }
    void SelectClientUnit(DWORD stage)
    {
        clientUnit.Update(GLenum(GL_TEXTURE0 + stage), [&] { gl.ClientActiveTexture(GL_TEXTURE0 + stage); });
    }
    void SelectMatrix(GLenum mode)
    {
        matrixMode.Update(mode, [&] { gl.MatrixMode(mode); });
    }
    // A texture name GL dropped (or will reuse) is bound nowhere any more.
    void ForgetTexture(GLuint name)
    {
        for (SentUnit& unit : units)
            if (unit.texture.known && unit.texture.value == name)
                unit.texture.Forget();
    }

    Sent<GLenum> activeUnit, clientUnit, matrixMode;

    // Render states.
    Sent<GLboolean> depthMask;
    Sent<GLenum> depthFunc;
    Sent<std::array<float, 2>> alphaFunc; // function, reference
    Sent<std::array<GLenum, 2>> blendFunc;
    Sent<GLenum> blendEquation;
    Sent<GLenum> cullFace, frontFace, polygonMode, shadeModel;
    Sent<std::array<GLboolean, 4>> colourMask;
    Sent<std::array<GLuint, 3>> stencilFunc; // function, reference, mask
    Sent<std::array<GLenum, 3>> stencilOp;
    Sent<GLuint> stencilMask;
    Sent<float> polygonOffset, pointSize;
    Sent<Colour4> ambient;
    Sent<GLint> localViewer;
    Sent<GLint> fogMode;
    Sent<float> fogStart, fogEnd, fogDensity;
    Sent<Colour4> fogColour;

    // Transforms.
    Sent<std::array<GLint, 4>> viewport;
    Sent<std::array<float, 2>> depthRange;
    enum class Loaded { Other, ScreenOrtho, Perspective, Identity, WorldView };
    Loaded projection = Loaded::Other;
    Loaded modelview = Loaded::Other;

    // Material.
    Sent<SentMaterial> material;
    Sent<GLenum> colourMaterial;

    // Vertex arrays.
    Sent<bool> normalArray, colourArray, secondaryColourArray;
    bool vertexArray = false;

    // Clear values.
    Sent<Colour4> clearColour;
    Sent<float> clearDepth;
    Sent<GLint> clearStencil;

    std::array<SentUnit, D3DMAXTEXTURESTAGES> units;

private:
    std::unordered_map<GLenum, Sent<bool>> m_caps;
};

} // namespace d3d8
