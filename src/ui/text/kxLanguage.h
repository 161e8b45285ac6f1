#pragma once
// One language of the language file: texts by key, keys compared exactly.
#include <string>
#include <unordered_map>

#include "platform/runtime/WideText.h"

class kxLanguage {
public:
    explicit kxLanguage(std::string name) : m_name(std::move(name)) {}

    const std::string& GetName() const { return m_name; }

    // Replaces an earlier text of the same key.
    void SetText(const std::string& key, WideString text) { m_texts[key] = std::move(text); }
    // Null when the language has no text for the key.
    const WideString* FindText(const std::string& key) const
    {
        const auto it = m_texts.find(key);
        return it == m_texts.end() ? nullptr : &it->second;
    }
    // The text, or one shared empty text that lives until exit.
    const WideString& GetTextOrEmpty(const std::string& key) const;

private:
    std::string m_name;
    // Node-based: references to texts survive later insertions.
    std::unordered_map<std::string, WideString> m_texts;
};
