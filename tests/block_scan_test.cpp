// Every variant of the block scan, whichever the machine uses: a run of each
// kind ending at every place of a block, on every byte that can end it, and
// at the end of the bytes.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "block_scan.hpp"

namespace {

// The bytes that make up each kind of run, and some that end it, among
// them the neighbours of each range and bytes with the top bit set.
template <byte_class kind>
std::vector<char> bytes_where_member_is(bool member)
{
    std::vector<char> bytes;
    for (int value = 0; value < 256; ++value) {
        const char byte = static_cast<char>(value);
        if (is_member<kind>(byte) == member)
            bytes.push_back(byte);
    }
    return bytes;
}

template <typename scan>
class BlockScan : public testing::Test {
};

#if defined(__SSE2__)
using scans
    = testing::Types<word_scan<std::endian::little>, word_scan<std::endian::big>, sse2_scan>;
#else
using scans = testing::Types<word_scan<std::endian::little>, word_scan<std::endian::big>>;
#endif

class scan_names {
public:
    template <typename scan>
    static std::string GetName(int /*index*/)
    {
        if constexpr (std::is_same_v<scan, word_scan<std::endian::little>>)
            return "little_endian_word";
        else if constexpr (std::is_same_v<scan, word_scan<std::endian::big>>)
            return "big_endian_word";
        else
            return "sse2";
    }
};

TYPED_TEST_SUITE(BlockScan, scans, scan_names);

// Runs of length 0 to three blocks and a bit, from several alignments; each
// is ended by every byte outside it in turn, or by the end of the bytes.
template <byte_class kind, bool members, typename scan>
void check_every_run_end(const char* label)
{
    const std::vector<char> inside = bytes_where_member_is<kind>(members);
    const std::vector<char> outside = bytes_where_member_is<kind>(!members);
    constexpr std::size_t longest = 3 * scan::block_size + 3;
    std::string bytes(3 + longest + 1 + scan::block_size, 'x');
    int failures = 0;
    for (std::size_t start = 0; start < 3; ++start) {
        for (std::size_t length = 0; length <= longest; ++length) {
            for (std::size_t i = 0; i < length; ++i)
                bytes[start + i] = inside[(length + i) % inside.size()];
            const std::span<const char> whole(bytes.data() + start, bytes.size() - start);
            const std::size_t at_end = run_length<kind, members, scan>(whole.first(length));
            EXPECT_EQ(at_end, length) << label << ": a run that fills all " << length << " bytes";
            for (const char stop : outside) {
                bytes[start + length] = stop;
                // What follows the end must not count, whatever it is.
                bytes[start + length + 1] = inside[0];
                const std::size_t found = run_length<kind, members, scan>(whole);
                if (found != length && ++failures <= 5)
                    ADD_FAILURE() << label << ": a run of " << length << " from " << start
                                  << " ended by byte " << static_cast<int>(stop) << " found as "
                                  << found;
            }
        }
    }
}

TYPED_TEST(BlockScan, FindsWhereEachKindOfRunEnds)
{
    check_every_run_end<byte_class::white_space, true, TypeParam>("white space");
    check_every_run_end<byte_class::digit, true, TypeParam>("digits");
    check_every_run_end<byte_class::zero, true, TypeParam>("zeros");
    check_every_run_end<byte_class::white_space, false, TypeParam>("a word");
}

} // namespace
