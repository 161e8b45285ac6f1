#pragma once
// Attribute reading for object, group and joint files. An absent attribute
// gives the reader's default; a present one that is not a number, not a
// finite one, or beyond the element's limit marks the element bad, and the
// reader then refuses that element with a log line naming the attribute.
#include "platform/physics/NxFoundation.h"

#include <string>
#include <string_view>

class TiXmlElement;

// A log line "objects: <file being read>: <text>".
void LogObjectFileProblem(std::string_view text);

// The largest size, offset or move an object file may give, in scene units:
// the board is 60 units across, so nothing a level places comes near it.
constexpr float kMaxObjectExtent = 10000.0f;

class ObjectAttributes {
public:
    explicit ObjectAttributes(const TiXmlElement& element) : m_element(element) {}

    const char* Text(const char* name, const char* fallback) const;
    bool Has(const char* name) const;
    int Int(const char* name, int fallback);
    // A real within [-limit, limit].
    float Real(const char* name, float fallback, float limit = kMaxObjectExtent);
    // A real within (0, limit].
    float Positive(const char* name, float fallback, float limit = kMaxObjectExtent);
    // Up to n numbers ("rnd" allowed, as ParseFloats reads them) into out,
    // each within [-limit, limit]; components the text does not give keep
    // their values. The count given, 0 when absent.
    int Reals(const char* name, float* out, int n, float limit = kMaxObjectExtent);
    NxVec3 Vector(const char* name, const NxVec3& fallback, float limit = kMaxObjectExtent);

    // Marks the element bad for a value its reader cannot take.
    void Refuse(const char* name) { Refuse(name, Text(name, "")); }

    bool Bad() const { return !m_problem.empty(); }
    // "<element> <attribute>=\"<text>\"" of the first bad attribute.
    const std::string& Problem() const { return m_problem; }

private:
    void Refuse(const char* name, const char* text);

    const TiXmlElement& m_element;
    std::string m_problem;
};
