// The sound and music lists' reader on arbitrary XML: no crash, no hang,
// whatever the elements, attributes and numbers say.
#include "foundation/XmlGuard.h"
#include "platform/audio/Bass.h"
#include "sound/CSoundManager.h"

#include <tinyxml.h>

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    // The no-sound device: loads go through the real layer without output.
    BASS_Init(0, 44100, 0, nullptr, nullptr);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    TiXmlDocument document;
    qvx::ParseXml(document, text);
    const TiXmlElement* root = document.FirstChildElement("root");
    if (!root)
        return 0;
    CSoundManager manager;
    manager.ReadXml(root);
    for (const TiXmlElement* child = root->FirstChildElement(); child; child = child->NextSiblingElement()) {
        if (const char* name = child->Attribute("name"))
            manager.PlaySound(name, -101, false);
    }
    return 0;
}
