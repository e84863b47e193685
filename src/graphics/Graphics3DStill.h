#pragma once
// What the still part of a 3D batch was made from: the objects handed over in order, each
// with its transform and the underlay layer it went into, and what each distinct object held
// then. Two batches whose still parts have equal recipes, seen from the same view, collect
// the same faces, so the faces collected for one can be drawn again for the other.
#include <cstddef>
#include <cstdint>
#include <vector>

class Primitive;
class Transform;

class StillRecipe {
public:
    void clear();
    // An object handed over; `t` may be null.
    void add(const Primitive& p, const Transform* t, int layer);
    size_t size() const { return m_calls.size(); }
    // The i-th object handed over, its layer, and its transform into `t`; `moved` is false
    // when it came without one.
    const Primitive& call(size_t i, Transform& t, bool& moved, int& layer) const;
    // Copies what each distinct object holds now, for later comparison.
    void keepContents();
    // Whether `now` hands over the same objects in the same order with the same transforms
    // and layers, and every object still holds what it held when keepContents was called.
    bool sameAs(const StillRecipe& now) const;
    bool empty() const { return m_calls.empty(); }

private:
    struct Call {
        const Primitive* p;
        int32_t layer;
        int32_t moved;  // 0: no transform
        float t[10];    // rotation axis and angle, scale, translation
    };
    struct Content {
        const Primitive* p;
        int32_t type, colourMode, count;
        std::vector<int32_t> vertex, colour, normal;
    };
    std::vector<Call> m_calls;
    std::vector<Content> m_contents;
};
