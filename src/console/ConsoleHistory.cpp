// The history file: an XML "console" document of "command" elements, saved
// oldest first so that reading it back through AddHistory restores the ring
// in its order.
#include <tinyxml.h>

#include "console/kxConsole.h"
#include "foundation/CodePage.h"
#include "foundation/StringUtils.h"
#include "foundation/SystemFolders.h"

// Advances the ring by one slot, 39 wrapping to 0, and overwrites the oldest entry once all 40 are
// used. An empty line or a repeat of the newest entry writes nothing, so the returned slot keeps
// its run bit.
int kxConsole::AddHistory(WideStringView line)
{
    if (line.empty())
        return m_historyIndex;
    if (m_historyIndex >= 0 && SameConsoleName(m_history[m_historyIndex], line))
        return m_historyIndex;
    m_historyIndex = (m_historyIndex + 1) % kHistorySize;
    m_history[m_historyIndex] = WideString(line);
    // A slot written anew has not run yet.
    m_historyRun.SetBit(m_historyIndex, false);
    return m_historyIndex;
}

std::vector<WideString> kxConsole::HistoryInOrder() const
{
    std::vector<WideString> entries;
    if (m_historyIndex < 0)
        return entries;
    // Starts just past the newest slot, which is the oldest once the ring is full, and ends on the
    // newest: with index 2 the order is 3 to 39, then 0, 1, 2. Slots not yet written are empty and
    // skipped.
    for (int i = 1; i <= kHistorySize; ++i) {
        const int slot = (m_historyIndex + i) % kHistorySize;
        if (!m_history[slot].empty())
            entries.push_back(m_history[slot]);
    }
    return entries;
}

std::string kxConsole::HistoryPath() const
{
    std::string folder;
    GetTempFolderPath(folder);
    // An empty path tells SaveHistory and LoadHistory to do nothing.
    if (folder.empty())
        return {};
    return folder + "/" + kHistoryFile;
}

void kxConsole::SaveHistory()
{
    const std::string path = HistoryPath();
    if (path.empty())
        return;
    TiXmlDocument document;
    // Each node linked with LinkEndChild belongs to its parent, so the document frees the whole
    // tree.
    auto* root = new TiXmlElement("console");
    document.LinkEndChild(root);
    if (m_historyIndex >= 0) {
        for (int i = 1; i <= kHistorySize; ++i) {
            const int slot = (m_historyIndex + i) % kHistorySize;
            std::string text;
            // An entry that cannot be converted to UTF-8 is left out; the others are still saved.
            if (m_history[slot].empty() || !WideToNarrow(m_history[slot], text, CP_UTF8))
                continue;
            auto* command = new TiXmlElement("command");
            command->SetAttribute("run", m_historyRun.TestBit(slot) ? "1" : "0");
            command->LinkEndChild(new TiXmlText(text.c_str()));
            root->LinkEndChild(command);
        }
    }
    // Written beside the file and renamed over it, so a failed write keeps
    // the old history.
    const std::string temporary = path + ".tmp";
    if (document.SaveFile(temporary.c_str()))
        std::rename(temporary.c_str(), path.c_str());
    else
        std::remove(temporary.c_str());
}

void kxConsole::SaveHistoryAtShutdown()
{
    SaveHistory();
    m_historySaved = true;
}

void kxConsole::LoadHistory()
{
    const std::string path = HistoryPath();
    if (path.empty())
        return;
    TiXmlDocument document;
    if (document.LoadFile(path.c_str()))
        ReadHistory(document);
}

void kxConsole::LoadHistoryText(const char* xml)
{
    TiXmlDocument document;
    document.Parse(xml ? xml : "");
    // Text that does not parse leaves the ring as it was.
    if (!document.Error())
        ReadHistory(document);
}

void kxConsole::ReadHistory(TiXmlDocument& document)
{
    TiXmlElement* root = document.RootElement();
    if (!root || !root->Value() || !SameConsoleName(qvx::ToWide(root->Value()), u"console"))
        return;
    for (TiXmlElement* child = root->FirstChildElement(); child; child = child->NextSiblingElement()) {
        const char* text = child->GetText();
        WideString line;
        if (!text || !NarrowToWide(text, line, CP_UTF8))
            continue;
        // Loading goes through AddHistory, so entries join whatever the ring holds, neighbouring
        // repeats merge into one slot, and past 40 the later ones replace the earlier. If any
        // merged repeat has run set, the slot counts as run.
        const int slot = AddHistory(line);
        const char* run = child->Attribute("run");
        // Bits are set, never cleared, on load.
        if (slot >= 0 && slot < kHistorySize && run && IsTrueString(run))
            m_historyRun.SetBit(slot, true);
    }
}
