#pragma once
// The estimate of a construction command: what it would cost and which cells it would
// touch, or why it cannot be done, read from the world without changing it. The preview
// draws an estimate, the command step offers its price, and the command's apply carries
// out exactly that estimate, so the price asked is the price charged.
#include <cstdint>
#include <vector>

// A map cell a command touches, with the track bits it lays there (0 for other commands).
struct CommandCell {
    int32_t y = -1;
    int32_t x = -1;
    int32_t bits = 0;

    bool operator==(const CommandCell&) const = default;
};

struct CommandResult {
    // The price apply charges; for a sale, the value of what is sold (the land's value, the
    // train's price).
    int64_t cost = 0;
    // Why the command cannot be carried out (a game text, UTF-8), or nullptr.
    const char* refusal = nullptr;
    // What the player is told although the command can go ahead (a table limit that cut a
    // run short), or nullptr.
    const char* notice = nullptr;
    // The cells, in the order apply visits them.
    std::vector<CommandCell> cells;
    // The table entry the command works on (a train, a junction, a route point), or -1.
    int32_t index = -1;

    bool refused() const { return refusal != nullptr; }
};
