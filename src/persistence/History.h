#pragma once
// The company's month-by-month history for the graphs: one entry at every month rollover,
// kept beside the save in a file of its own so that the save record stays as it is.
//
// File (little-endian): "SNHI", version u16, the digest of the save record file it was
// written with u64, the month count u16, then per month: clock i64, funds i64, assets i64,
// sales i32, expenses i32, passengers i64, station count u8, per station y i16, x i16,
// passengers i32; last the digest u64 of everything before it. Version 2 (written now) takes
// both digests with XXH64 (seed 0); version 1, which older games wrote, with FNV-1a 64 and is
// still read. A file that does not parse, is not a regular file, or is larger than the
// largest history can be, is damaged.
#include <cstdint>
#include <deque>
#include <span>
#include <string>
#include <vector>

struct StationMonth {
    int16_t y = 0;
    int16_t x = 0;
    int32_t passengers = 0;  // boardings and alightings of the month
    bool operator==(const StationMonth&) const = default;
};

struct MonthEntry {
    int64_t clock = 0;       // game clock of the rollover, ms
    int64_t funds = 0;       // at the rollover, before the new month's interest
    int64_t assets = 0;
    int32_t sales = 0;       // the month's books
    int32_t expenses = 0;
    int64_t passengers = 0;  // carried: each trip counts once, at its two stations
    std::vector<StationMonth> stations;  // every station there was at the rollover
    int64_t score() const { return funds + assets; }
    bool operator==(const MonthEntry&) const = default;
};

class WorldState;
// The month rollover's entry: the books of the month that ended, funds and assets, as the
// world holds them at the rollover.
MonthEntry monthEntryOf(const WorldState& world);

class MonthHistory {
public:
    // 100 game years; past that the oldest month is dropped for each new one.
    static constexpr size_t MAX_MONTHS = 1200;
    static constexpr size_t MAX_STATIONS = 40;

    void add(MonthEntry e);
    void clear() { m_entries.clear(); }
    bool empty() const { return m_entries.empty(); }
    size_t size() const { return m_entries.size(); }
    const MonthEntry& operator[](size_t i) const { return m_entries[i]; }
    const MonthEntry& back() const { return m_entries.back(); }
    bool operator==(const MonthHistory&) const = default;

private:
    std::deque<MonthEntry> m_entries;
};

enum class HistoryRead {
    Ok,         // read, and it belongs to this save
    Missing,    // no file: an empty history
    Damaged,    // unreadable or malformed: ignored
    OtherGame,  // written with another save, or reaching past the game's clock: not shown
};

constexpr const char* HISTORY_FILE = "savedata_history.bin";
// The largest file a history of MAX_MONTHS months with MAX_STATIONS stations each makes.
size_t maxHistoryFileSize();

// The version a history file is written with.
constexpr uint16_t HISTORY_VERSION = 2;

// FNV-1a 64 of bytes: the digests of a version 1 file.
uint64_t digestOf(const void* data, size_t n);
// XXH64 of bytes: the digests of a version 2 file. Many times faster than FNV-1a over a
// whole save record, which a load or a save would otherwise spend most of its time on.
uint64_t xxh64(const void* data, size_t n, uint64_t seed = 0);

// The bytes of the save record file a history belongs to. A reader digests them only when
// a history file is there, with the function of that file's version.
using RecordBytes = std::span<const int8_t>;

std::vector<uint8_t> encodeHistory(const MonthHistory& h, RecordBytes record);
// On Ok `out` holds the history; otherwise it is left empty.
HistoryRead decodeHistory(const std::vector<uint8_t>& bytes, RecordBytes record, int64_t clock, MonthHistory& out);

// dir/HISTORY_FILE replaced the durable way (temporary file, sync, rename); false and errno
// in err when it could not be written (the old file is then untouched).
bool writeHistoryFile(const std::string& dir, const MonthHistory& h, RecordBytes record, int& err);
HistoryRead readHistoryFile(const std::string& dir, RecordBytes record, int64_t clock, MonthHistory& out);
