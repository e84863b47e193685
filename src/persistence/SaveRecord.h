#pragma once
// The save record as one table: a row per chunk, in record order, naming the chunk, the
// array of the world that holds its elements and the rule its length follows. Writing,
// reading, the shape check and the install all walk this table; a record is read into a
// staged world (SaveStage) and becomes live only once it has been read and checked.
#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "support/J_String.h"
#include "support/Stream.h"
#include "world/WorldState.h"

// The chunks in record order.
// clang-format off
enum RecordChunk : size_t {
    SBA, SWA, SDWA, LA, MAP_TYP, MAP_PRM, MAP_PR2, MAP_VAL, BUNKI_DIA, BUNKI_Y, BUNKI_X, RND_MAP,
    ST_Y, ST_X, ST_PDH, ST_PDO, ST_PLM, ST_PTM, TR_SS, TR_N, TR_RN, TR_RP, TR_NF, TR_NP, TR_PAH, TR_PAO,
    TR_SP, TR_TYP, TR_CLR, TR_INCOME_D, TR_INCOME_M, TR_INCOME_Y, TR_MY, TR_MX, TR_RY, TR_RX, BUY_CLR,
    RAIL_FY, RAIL_FX, RAIL_TY, RAIL_TX, FORM_STATION, FORM_RAIL, FORM_RP, FORM_DD, FORM_MY, FORM_MX,
    RECORD_CHUNKS
};
// clang-format on

// How a chunk's element count is fixed: a constant, a multiple of its table's slot count (the
// length of the table's first chunk), or not at all (a table's first chunk, and the boarding
// stations, which an older record may hold short) up to the table's limit.
enum class RecordShape { Fixed, PerSlot, Free };

struct RecordRow {
    // The row's array for writing (a load fills it) and for reading (a save, a check).
    template <typename T>
    using Access = std::vector<T>& (*)(WorldState&);
    template <typename T>
    using Read = const std::vector<T>& (*)(const WorldState&);

    // The row's place in the table: RECORD_ROWS[c].chunk == c for every chunk c.
    RecordChunk chunk;
    const char* name;
    RecordShape shape;
    // Fixed: the element count; PerSlot: elements per slot of `table`.
    size_t count;
    RecordChunk table;
    // The most elements the chunk may hold: a fixed one its count, a free one its limit (for
    // a table's first chunk the table's slot limit); a per-slot one follows its table.
    size_t most;
    // Exactly one of each pair is set, the same array: the element width follows from it.
    Access<int8_t> bytes;
    Access<int16_t> shorts;
    Access<int32_t> ints;
    Access<int64_t> longs;
    Read<int8_t> readBytes;
    Read<int16_t> readShorts;
    Read<int32_t> readInts;
    Read<int64_t> readLongs;

    // Calls f with the row's array in the world v.
    template <typename F>
    decltype(auto) visit(WorldState& v, F&& f) const {
        if (bytes) return f(bytes(v));
        if (shorts) return f(shorts(v));
        if (ints) return f(ints(v));
        return f(longs(v));
    }
    // The same for reading only: the world's change counts stay as they are.
    template <typename F>
    decltype(auto) visit(const WorldState& v, F&& f) const {
        if (readBytes) return f(readBytes(v));
        if (readShorts) return f(readShorts(v));
        if (readInts) return f(readInts(v));
        return f(readLongs(v));
    }
    size_t length(const WorldState& v) const {
        return visit(v, [](const auto& a) { return a.size(); });
    }
    // Payload bytes: elements times their width.
    int32_t byteSize(const WorldState& v) const {
        return visit(v, [](const auto& a) { return static_cast<int32_t>(a.size() * sizeof(a[0])); });
    }
};

extern const std::array<RecordRow, RECORD_CHUNKS> RECORD_ROWS;

// The largest record the table's limits allow, each chunk name as long as the reader takes;
// a larger record file is not read.
int64_t maxRecordBytes();

// A staged world a record is read into; installing swaps its arrays with the live ones, so
// the stage is left holding what was live before (and its memory serves the next load).
class SaveStage {
public:
    static constexpr int CHUNKS = RECORD_CHUNKS;
    SaveStage() = default;
    SaveStage(const SaveStage&) = delete;
    SaveStage& operator=(const SaveStage&) = delete;

    WorldState world;
};

// One chunk: its name, a 0x00, the payload's length in bytes (32 bits) and the elements.
void writeChunk(DataOutputStream& dos, const J_String& name, const std::vector<int8_t>& a);
void writeChunk(DataOutputStream& dos, const J_String& name, const std::vector<int16_t>& a);
void writeChunk(DataOutputStream& dos, const J_String& name, const std::vector<int32_t>& a);
void writeChunk(DataOutputStream& dos, const J_String& name, const std::vector<int64_t>& a);
void writeChunk(DataOutputStream& dos, const RecordRow& row, const WorldState& v);
// Reads one chunk into a; the chunk's size in bytes. A length that is negative, not a
// multiple of the element width or beyond the data left raises IOException.
int32_t readChunk(DataInputStream& dis, std::vector<int8_t>& a);
int32_t readChunk(DataInputStream& dis, std::vector<int16_t>& a);
int32_t readChunk(DataInputStream& dis, std::vector<int32_t>& a);
int32_t readChunk(DataInputStream& dis, std::vector<int64_t>& a);
int32_t readChunk(DataInputStream& dis, const RecordRow& row, WorldState& v);
// Skips a name: bytes up to a 0x00 (consumed) or 4096 bytes; the count before the 0x00.
int32_t skipChunkName(DataInputStream& dis);

// The chunks [from, to) in order, written or read without any check.
void writeRecord(DataOutputStream& dos, const WorldState& v);
void readRecordChunks(DataInputStream& dis, WorldState& v, int from, int to);
// Swaps the arrays of chunks [from, to) between two worlds.
void swapRecordChunks(WorldState& a, WorldState& b, int from, int to);
// The shape rules of the first `chunks` rows (the per-slot ones only when all are there).
bool isRecordShapeValid(const WorldState& v, int chunks);
// The shape check, then every index and value of the first `chunks` chunks of the staged
// world against the tables and the rules (SaveCheck.cpp). False refuses the record as a
// whole; values that only a damaged save holds and the game reads as some value in range
// are set to it.
bool isRecordLoadable(SaveStage& stage, int chunks);

// The whole record of a world as bytes.
std::vector<int8_t> writeSaveRecord(const WorldState& v);
// Chunks [from, to) of a record read from a stream into the stage, checked with
// isRecordLoadable; IOException or EOFException when the record is damaged.
void readSaveRecord(DataInputStream& dis, SaveStage& stage, int from, int to);
// After a successful read: swaps the stage into the world, extends the boarding stations and
// clears the menu-open bit. What the views keep of the old world is theirs to renew.
void installSaveRecord(WorldState& world, SaveStage& stage);
