#pragma once
// The overlay console: a translucent panel of output lines, a separator and
// the line being typed, a tree of named commands whose handlers print into
// the output, and a 40-entry history kept in the temporary folder.
//
// While shown it takes the keys (HandleMessage): printable characters edit
// the input line, Backspace deletes, Enter runs the line and adds it to the
// history, Up and Down walk the history, Escape clears the line. A line runs
// by walking the tree word by word (names without case); the first word that
// names no child, and everything after it, is the handler's argument.
#include <cstdint>
#include <deque>
#include <string>
#include <vector>

#include "console/kxConsoleCommand.h"
#include "console/kxConsolePanel.h"
#include "foundation/kxBitArray.h"
#include "platform/d3dx/D3DXMath.h"
#include "platform/runtime/WideText.h"
#include "platform/base/WinTypes.h"

class TiXmlDocument;
class kxFontDX;
class kxFontManager;

class kxConsole {
public:
    static constexpr int kHistorySize = 40;
    // Longest input line kept; further characters are refused.
    static constexpr std::size_t kMaxInputLength = 255;
    static constexpr const char* kHistoryFile = "history.console";

    explicit kxConsole(kxFontManager* fontManager = nullptr);
    virtual ~kxConsole();
    kxConsole(const kxConsole&) = delete;
    kxConsole& operator=(const kxConsole&) = delete;

    HRESULT SetDevice(IDirect3DDevice8* device);
    void ReleaseDevice();
    HRESULT Release() { ReleaseDevice(); return S_OK; }
    IDirect3DDevice8* GetDevice() const { return m_device; }
    void SetFont(const char* file, std::int32_t size, BYTE style);
    void Layout();
    void Draw();

    void Print(WideStringView line);
    void Print(const char* utf8) { Print(qvx::ToWide(utf8 ? utf8 : "")); }
    void ClearLines();
    void SetBackgroundColour(int red, int green, int blue, int alpha);
    void SetBackgroundValue(DWORD argb);
    void SetTextColour(DWORD argb) { m_textColour = argb; }

    // The slot written, or the newest slot when nothing was added (-1 when
    // the history was never written).
    int AddHistory(WideStringView line);
    void SaveHistory();
    void LoadHistory();
    // The history document from text, as LoadHistory reads the file.
    void LoadHistoryText(const char* xml);
    // Shutdown saves while the platform still stands; the destructor then
    // leaves the file alone.
    void SaveHistoryAtShutdown();

    // Runs one line through the command tree; false when it named nothing.
    bool Execute(WideStringView line);
    // Key and character messages; true when the console took the message.
    bool HandleMessage(UINT message, WPARAM wParam, LPARAM lParam);

    kxConsoleCommand* GetCommands() const { return m_commands; }
    const std::deque<WideString>& GetOutput() const { return m_output; }
    const WideString& GetInputLine() const { return m_inputLine; }
    void SetInputLine(WideStringView text) { m_inputLine = WideString(text); m_dirty = true; }
    const WideString& GetHistory(int slot) const { return m_history[slot]; }
    bool GetHistoryRun(int slot) const { return m_historyRun.TestBit(slot); }
    int GetHistoryIndex() const { return m_historyIndex; }
    // Entries oldest first.
    std::vector<WideString> HistoryInOrder() const;
    int GetLineCount() const { return m_lineCount; }
    DWORD GetTextColour() const { return m_textColour; }
    const kxConsolePanel& GetPanel() const { return m_panel; }
    const WideString& GetDisplayText();
    kxFontDX* GetFont() const { return m_font; }

protected:
    // The last node of the top-level list, for a derived console to extend.
    kxConsoleCommand* LastCommand() const;

private:
    std::string HistoryPath() const;
    void ReadHistory(TiXmlDocument& document);
    void ReleaseFont();
    void WalkHistory(int step);

    kxFontDX* m_font = nullptr;
    std::string m_fontName;
    std::int32_t m_fontSize = 0;
    kxFontManager* m_fontManager = nullptr;
    int m_lineCount = 10;
    float m_textX = 0.0f, m_textY = 0.0f;
    WideString m_inputLine;
    std::deque<WideString> m_output;
    kxBitArray m_historyRun;
    WideString m_displayText;
    WideString m_separator;
    WideString m_history[kHistorySize];
    int m_historyIndex = -1;
    // Which history slot Up/Down show; -1 while typing a new line.
    int m_browse = -1;
    bool m_dirty = true;
    bool m_historySaved = false;
    DWORD m_textColour = 0xFFFF8C0A;
    kxConsolePanel m_panel;
    kxConsoleCommand* m_commands = nullptr;
    IDirect3DDevice8* m_device = nullptr;
    D3DXMATRIX m_projection, m_world, m_view;
    float m_lineSpacing = 1.0f;
};

// The built-in handlers.
void ConsoleClear(kxConsole* console, const WideString& argument);
void ConsoleColourText(kxConsole* console, const WideString& argument);
void ConsoleColourBg(kxConsole* console, const WideString& argument);
// The colour forms both take: "0x" and eight hexadecimal digits, or four
// integers 0-255 (red green blue alpha). False for anything else.
bool ParseConsoleColour(const WideString& argument, DWORD& argb, bool& hexForm);
// Whole numbers 0..limit separated by spaces; false for anything else.
bool ReadConsoleCounts(const WideString& text, std::vector<int>& out, int limit);
