/*
 * Checks the byte format of the data streams: big-endian two's complement going out, sign
 * extension coming in, and exceptions when the data runs out. Writers are run from a table of
 * lambdas on a fresh stream per case, while readers are fed literal byte lists. The array forms
 * are then compared with the element forms and read back, so the two directions are checked
 * against each other as well as against fixed bytes.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <vector>

#include "support/Stream.h"

namespace {

// Takes ints so that cases can say 0xFF or 0x80, which a braced list of int8_t would reject as
// narrowing. The cast turns 0xFF into -1 and 0x80 into -128.
std::vector<int8_t> bytes(std::initializer_list<int> b) {
    std::vector<int8_t> v;
    for (int x : b) v.push_back(static_cast<int8_t>(x));
    return v;
}

struct WriteCase {
    const char* what;
    std::function<void(DataOutputStream&)> write;
    std::vector<int8_t> expected;
};

TEST(DataOutputStream, WritesBigEndianTwosComplement) {
    const WriteCase cases[] = {
        {"int 10", [](DataOutputStream& o) { o.writeInt(10); }, bytes({0, 0, 0, 0x0A})},
        {"short -2", [](DataOutputStream& o) { o.writeShort(-2); }, bytes({0xFF, 0xFE})},
        {"short keeps the low 16 bits", [](DataOutputStream& o) { o.writeShort(0x12345); }, bytes({0x23, 0x45})},
        {"byte -1", [](DataOutputStream& o) { o.writeByte(-1); }, bytes({0xFF})},
        {"int minimum", [](DataOutputStream& o) { o.writeInt(INT32_MIN); }, bytes({0x80, 0, 0, 0})},
        {"long 2^32", [](DataOutputStream& o) { o.writeLong(4294967296LL); }, bytes({0, 0, 0, 1, 0, 0, 0, 0})},
        {"long -2", [](DataOutputStream& o) { o.writeLong(-2); },
         bytes({0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFE})},
        {"bytes from an offset",
         [](DataOutputStream& o) {
             // Offset 1 and count 2 pick out the values 2 and 3. The zero and negative counts
             // after it must add nothing and raise nothing.
             std::vector<int8_t> b = bytes({1, 2, 3, 4});
             o.write(b.data(), 1, 2);
             o.write(b.data(), 0, 0);
             o.write(b.data(), 0, -3);
         },
         bytes({2, 3})},
        {"short array",
         [](DataOutputStream& o) {
             // 512 is 0x0200, so its high byte 2 comes out before the 0.
             int16_t a[] = {7, -2, 512};
             o.writeShorts(a, 3);
         },
         bytes({0, 7, 0xFF, 0xFE, 2, 0})},
    };
    for (const WriteCase& c : cases) {
        DataOutputStream out;
        c.write(out);
        EXPECT_EQ(out.bytes(), c.expected) << c.what;
    }
}

TEST(DataInputStream, ReadsBigEndianAndSignExtends) {
    EXPECT_EQ(DataInputStream(bytes({0xFF, 0xFE})).readShort(), -2);
    EXPECT_EQ(DataInputStream(bytes({0, 0, 0, 1, 0, 0, 0, 0})).readLong(), 4294967296LL);
    EXPECT_EQ(DataInputStream(bytes({0x80})).readByte(), -128);
    // 0x85 is 133, and with the upper bytes all ones the value is 133 - 256 = -123.
    EXPECT_EQ(DataInputStream(bytes({0xFF, 0xFF, 0xFF, 0x85})).readInt(), -123);
    EXPECT_EQ(DataInputStream(bytes({0x80, 0, 0, 0, 0, 0, 0, 0})).readLong(), INT64_MIN);
}

TEST(DataInputStream, ReadingPastTheEndRaisesAndPartialReadsCount) {
    DataInputStream in(bytes({1, 2, 3}));
    EXPECT_THROW(in.readInt(), EOFException);
    // A new stream, so that the count below does not depend on how much the failed readInt
    // consumed.
    DataInputStream again(bytes({1, 2, 3}));
    std::vector<int8_t> b(5);
    EXPECT_EQ(again.read(b), 3);
    // A used-up stream gives 0, not a negative end mark. An empty buffer gives 0 too, so the count
    // alone does not tell the two apart.
    EXPECT_EQ(again.read(b), 0);
    std::vector<int8_t> none;
    EXPECT_EQ(DataInputStream(bytes({9})).read(none), 0);
    DataInputStream nothing;
    EXPECT_THROW(nothing.readByte(), IOException);
    EXPECT_EQ(nothing.remaining(), 0);
}

TEST(DataInputStream, ANewStreamOverTheSameBufferStartsAtZero) {
    DataInputStream first(bytes({0, 5, 0, 6}));
    EXPECT_EQ(first.readShort(), 5);
    EXPECT_EQ(first.remaining(), 2);
    // The cast selects the constructor that takes an InputStream instead of the copy constructor.
    // first already stands at offset 2, yet second reads the 5 at offset 0, and first then goes on
    // to its 6, so the two positions are independent.
    DataInputStream second(static_cast<const InputStream&>(first));
    EXPECT_EQ(second.readShort(), 5);
    EXPECT_EQ(first.readShort(), 6);
}

// The whole-array forms must give exactly the bytes of element-by-element writes, also across
// the scratch buffers they work through.
TEST(DataStreams, ArrayFormsMatchElementForms) {
    // The lengths cover nothing, one element, both sides of 512, and 5000, which is not a multiple
    // of it.
    for (int n : {0, 1, 511, 512, 513, 5000}) {
        std::vector<int16_t> s(static_cast<size_t>(n));
        std::vector<int32_t> i(static_cast<size_t>(n));
        std::vector<int64_t> l(static_cast<size_t>(n));
        for (int k = 0; k < n; ++k) {
            s[static_cast<size_t>(k)] = static_cast<int16_t>(k * 37 - 20000);
            // The product is taken in 64 bits because it passes the int32_t range from k = 1740
            // on; the remainder brings it back before the cast.
            i[static_cast<size_t>(k)] = static_cast<int32_t>(static_cast<int64_t>(k) * 1234567 % 2147483647 - 5);
            l[static_cast<size_t>(k)] = static_cast<int64_t>(k) * 987654321987LL - 3;
        }
        DataOutputStream bulk, single;
        bulk.writeShorts(s.data(), n);
        bulk.writeInts(i.data(), n);
        bulk.writeLongs(l.data(), n);
        for (int16_t v : s) single.writeShort(v);
        for (int32_t v : i) single.writeInt(v);
        for (int64_t v : l) single.writeLong(v);
        ASSERT_EQ(bulk.bytes(), single.bytes()) << n;

        // The three arrays lie one after another, 2 + 4 + 8 = 14 bytes per index, so they must be
        // read back in the order they were written, and nothing may remain.
        DataInputStream in(bulk.bytes());
        std::vector<int16_t> s2(static_cast<size_t>(n));
        std::vector<int32_t> i2(static_cast<size_t>(n));
        std::vector<int64_t> l2(static_cast<size_t>(n));
        in.readShorts(s2.data(), n);
        in.readInts(i2.data(), n);
        in.readLongs(l2.data(), n);
        EXPECT_EQ(s2, s);
        EXPECT_EQ(i2, i);
        EXPECT_EQ(l2, l);
        EXPECT_EQ(in.remaining(), 0);
    }
}

TEST(DataInputStream, ArrayReadShortOfDataRaises) {
    // Five bytes hold two whole shorts and half of a third. What the array holds after the throw
    // is left unchecked.
    DataInputStream in(bytes({0, 1, 0, 2, 0}));
    int16_t a[3];
    EXPECT_THROW(in.readShorts(a, 3), EOFException);
}

TEST(DataOutputStream, ClosingAMemoryStreamKeepsItsBytes) {
    DataOutputStream out;
    out.writeByte(3);
    out.close();
    // A write after close is still accepted and goes behind the earlier byte.
    out.writeByte(4);
    EXPECT_EQ(out.bytes(), bytes({3, 4}));
}

}  // namespace
