#pragma once
// Stations and land deals by rectangle. The estimates read the world; the applies carry an
// estimate out.
#include <cstdint>

#include "construction/CommandBase.h"
#include "construction/CommandResult.h"

enum class LandDeal { Buy, Sell };

class LandEstimate : protected CommandBase<const WorldState> {
public:
    explicit LandEstimate(const WorldState& world) : CommandBase(world) {}

    // Building a station on cell (y, x): its price, refused on ground that takes none, when
    // funds and assets together fall short of it, and when 40 stations stand.
    CommandResult estimateStation(int32_t y, int32_t x) const;
    // Removing the station of cell (y, x): price 1000, refused where there is none.
    CommandResult estimateRemoveStation(int32_t y, int32_t x) const;
    // Walks the rectangle with corners (y, x) and (w, v): the cells a purchase or a sale
    // takes, row by row, and their price; a purchase is refused when funds and assets
    // together fall short of it.
    CommandResult selectRegion(int32_t y, int32_t x, int32_t w, int32_t v, LandDeal deal) const;
    int32_t searchStationIndex(int32_t y, int32_t x) const;
    // Price of a station on cell (y, x): 20000 plus the land value unless it is company land.
    int64_t getStationPrice(int32_t y, int32_t x) const;
};

class LandApply : protected ApplyBase {
public:
    LandApply(WorldState& world, Accounts& accounts) : ApplyBase(world, accounts) {}

    // Builds the station as estimated; its index, or -1 (nothing changed) when refused.
    int32_t constructStation(const CommandResult& plan);
    void removeStation(const CommandResult& plan);
    // Carry out a purchase or a sale as estimated by selectRegion.
    void buyTochi(const CommandResult& plan);
    void sellTochi(const CommandResult& plan);
};
