// The XML guard against the parser it protects: whatever the scan lets
// through, the tree TinyXML builds from it (complete, or as far as it got
// before an error) stays within the limits. Small limits let the fuzzer reach
// them with short inputs.
#include <tinyxml.h>

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <utility>
#include <vector>

#include "foundation/XmlGuard.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const qvx::XmlLimits limits{6, 4};
    for (TiXmlEncoding encoding : {TIXML_ENCODING_UNKNOWN, TIXML_ENCODING_UTF8, TIXML_ENCODING_LEGACY}) {
        TiXmlDocument document;
        qvx::ParseXml(document, text, encoding, limits);
        std::vector<std::pair<const TiXmlNode*, int>> stack{{&document, 0}};
        while (!stack.empty()) {
            const auto [node, depth] = stack.back();
            stack.pop_back();
            if (depth > limits.maxDepth)
                __builtin_trap();
            if (const TiXmlElement* element = node->ToElement()) {
                int attributes = 0;
                for (const TiXmlAttribute* a = element->FirstAttribute(); a; a = a->Next())
                    ++attributes;
                if (attributes > limits.maxAttributes)
                    __builtin_trap();
            }
            for (const TiXmlNode* child = node->FirstChild(); child; child = child->NextSibling())
                if (child->ToElement())
                    stack.push_back({child, depth + 1});
        }
    }
    return 0;
}
