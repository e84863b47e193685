#pragma once
// The harness script: one command per line, `#` starts a comment line. The whole script is
// read before anything runs, so a bad line stops the run before the game has moved.
#include <cstdint>
#include <string>
#include <vector>

#include "support/J_String.h"

enum class Op {
    Wait,      // a: ms
    Key,       // key, a: ms held
    Down,      // key
    Up,        // key
    Move,      // a, b: x, y
    Click,
    RClick,
    RDblClick,
    Drag,      // a, b, c, d: x1, y1, x2, y2; e: ms
    Wheel,     // a: notches, + forward
    Type,      // text (CP932), name: the UTF-8 original
    Resize,    // a, b: width, height
    Shot,      // name: file
    Dump,      // name: file
    Expect,    // name: field, cmp, value
};

enum class Cmp { Eq, Ne, Lt, Le, Gt, Ge };

// The value an expectation compares with: a number, a text, true/false or null.
struct ExpectValue {
    enum class Kind { Number, Text, Null } kind = Kind::Number;
    int64_t number = 0;
    std::string text;  // UTF-8
};

struct Command {
    int line = 0;
    Op op = Op::Wait;
    int key = -1;  // key index of the canvas (scan code, +256 when extended)
    int64_t a = 0, b = 0, c = 0, d = 0, e = 0;
    std::string name;
    J_String text;
    Cmp cmp = Cmp::Eq;
    ExpectValue value;
};

struct ScriptError {
    int line = 0;  // 0: the script as a whole (missing file)
    std::string message;
};

struct Script {
    std::vector<Command> commands;
    std::vector<ScriptError> errors;  // every bad line, in order
    bool ok() const { return errors.empty(); }
};

Script parseScript(const std::string& source);
// Reads the file; a missing or unreadable file is an error of line 0.
Script loadScript(const std::string& path);

// "==" ... ">="; the text form of a comparison for messages.
const char* cmpText(Cmp c);
