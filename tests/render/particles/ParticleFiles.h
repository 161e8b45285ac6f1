#pragma once
// Particle files written into a temporary particle folder, and a manager
// whose folder points there.
#include <string>

#include "support/TestPaths.h"
#include "render/particles/kxParticleManagerDX.h"

namespace particletest {

// A particle folder of its own, removed with the object.
class ParticleFolder {
public:
    explicit ParticleFolder(kxTextureManagerDX* textures = nullptr) : manager(textures)
    {
        manager.folder.SetBase((dir.Path().string() + "/").c_str());
    }
    // Writes <name>.xml holding body inside a <particles> root.
    void Write(const std::string& name, const std::string& body, const std::string& root = "particles")
    {
        qvxtest::WriteFile(dir / (name + ".xml"), "<" + root + ">\n" + body + "\n</" + root + ">\n");
    }
    void Remove(const std::string& name);

    qvxtest::TempDir dir;
    kxParticleManagerDX manager;
};

} // namespace particletest
