#pragma once
// Every movement of money: the books of the world it is booked in, and the figures the fund
// panel shows. The panel shows the figures as they stood at the last booking (or the last
// call that took them afresh), not the live ones: growth moves the assets and the date rolls
// the books over between bookings, and what the panel showed then is what it shows.
// Construction books here as the simulation does; neither needs the other for it.
#include <cstdint>

class WorldState;

class Accounts {
public:
    // The rows of the fund panel: funds, assets, the previous and the current balance, the
    // sales and the expenses of the balance period.
    static constexpr int FIGURES = 6;
    struct Figures {
        bool valid = false;  // nothing booked yet: the panel's value texts are empty
        int64_t value[FIGURES] = {};
    };

    // Books l as income (l >= 0) or expense in today's, this month's and this year's
    // counters, then sets the funds.
    void addFund(WorldState& world, int64_t l);
    void setFund(WorldState& world, int64_t l);
    // Takes the panel's figures afresh without a booking (a load, another balance period).
    void setFund(const WorldState& world);
    const Figures& shown() const { return m_shown; }

    // Price of a train of type n (0 to 24): 20000 for type 0, about doubling every 2 types.
    static int32_t getCostTrain(int32_t n);

private:
    Figures m_shown;
};
