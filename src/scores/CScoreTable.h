#pragma once
// The high-score table: the local records from "qvxscores.hst", or for a
// while the online table fetched from the score server.
//
// The table's rules:
// - Records run from the highest score down, one record per score: adding a
//   score that is already there inserts nothing and makes that record the
//   last added (its attributes keep their values).
// - A record's attributes are kept by name in byte order; values are cut to
//   511 bytes (at a character boundary) and names longer than that dropped,
//   since the online table comes from outside.
// - The file is the table's XML text, printed without indentation or line
//   breaks, enciphered by the score library (CScoreLibrary.h) with its zero
//   padding. A save goes through a temporary file and a rename, and reports
//   a failed write.
// - A file that exists but cannot be read back (another key, damage, not a
//   table) is moved aside to "<name>.bad" by the next save, never overwritten.
// - A failed load leaves the table as it was only when it holds local
//   records: online records are dropped, so they can never be saved as local.
// - Scores must be whole decimal numbers; a record with any other score is
//   skipped.
#include "platform/base/WinTypes.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <string>

class CScoreTable {
public:
    // The records a local table keeps.
    static constexpr std::size_t kCapacity = 120;
    // The most of a file that is read.
    static constexpr std::size_t kFileBufferSize = 0x20000;
    // The longest attribute value (and name) kept.
    static constexpr std::size_t kMaxAttributeLength = 511;

    CScoreTable();
    ~CScoreTable();
    CScoreTable(const CScoreTable&) = delete;
    CScoreTable& operator=(const CScoreTable&) = delete;

    // Reads and deciphers the file, then replaces the records. E_FAIL when the
    // file is missing or unreadable, or its text holds no "ScoreTable" (the
    // records are then removed).
    HRESULT LoadFile(const char* path);
    // The same from a plain text (the online reply).
    HRESULT LoadXml(const char* text);
    // S_OK once the file stands complete on disk; E_FAIL otherwise (the old
    // file stays).
    HRESULT SaveFile(const char* path);

    // The 0-based rank of the record for this score.
    int Add(std::int32_t score);
    // On the last added record, unless it already has the attribute; returns
    // its score (0 when nothing was added).
    std::int32_t SetAttribute(const char* name, const char* value);
    // Keeps the first count records.
    void Trim(std::size_t count);

    // Cursor reading: First and Next return the score under the cursor, 0 at
    // the end; Next after the end starts again at the best record.
    std::int32_t First();
    std::int32_t Next();
    std::int32_t LowestScore() const;
    // The attribute of the cursor's record (the best record when the cursor
    // is at the end); null for an empty table or a missing attribute. The
    // text stays valid until the next call.
    const char* GetAttribute(const char* name);
    std::size_t Count() const { return m_records.size(); }

    // The table's XML text, as the file holds it before enciphering.
    std::string ToXml() const;

private:
    using Record = std::map<std::string, std::string>;
    using Records = std::map<std::int32_t, Record, std::greater<std::int32_t>>;

    enum class Source { Local, Online };

    // Parses a text into the records. E_FAIL when it does not parse (records
    // unchanged) or holds no "ScoreTable" (records removed).
    HRESULT ReadText(const char* text, Source source);
    void Clear();

    Records m_records;
    Records::iterator m_cursor;
    Records::iterator m_lastAdded;
    Source m_source = Source::Local;
    // The file last found unreadable, moved aside before it is replaced.
    std::string m_unreadablePath;
    std::string m_attributeCopy;
};
