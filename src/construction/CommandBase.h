#pragma once
// What the construction commands share: the world an estimate reads (const) or an apply
// writes, behind the short names of its cell accessors, so that a command reads like the
// written rules.
#include <cstdint>

#include "support/Numbers.h"
#include "world/Grid.h"
#include "world/WorldState.h"

class Accounts;

template <class World>
class CommandBase : protected Numbers, protected Grid {
protected:
    explicit CommandBase(World& world) : m_world(world) {}

    using CellType = WorldState::CellType;
    int32_t getMapTyp(int32_t y, int32_t x) const { return m_world.getMapTyp(y, x); }
    int32_t getMapPrm(int32_t y, int32_t x) const { return m_world.getMapPrm(y, x); }
    bool isCellType(int32_t y, int32_t x, CellType t) const { return m_world.isCellType(y, x, t); }
    int32_t getLandValue(int32_t y, int32_t x) const { return m_world.getLandValue(y, x); }
    bool isBuyLand(int32_t y, int32_t x) const { return m_world.isBuyLand(y, x); }

    World& m_world;
};

// An apply: writes the world, and books money in the accounts.
class ApplyBase : protected CommandBase<WorldState> {
protected:
    ApplyBase(WorldState& world, Accounts& accounts) : CommandBase(world), m_accounts(accounts) {}

    void setMapTyp(int32_t y, int32_t x, CellType t, int32_t p) { m_world.setMapTyp(y, x, t, p); }
    void setMapPrm(int32_t y, int32_t x, int32_t p) { m_world.setMapPrm(y, x, p); }
    void setMapPr2(int32_t y, int32_t x, int32_t p) { m_world.setMapPr2(y, x, p); }
    void addFund(int64_t l);

    Accounts& m_accounts;
};
