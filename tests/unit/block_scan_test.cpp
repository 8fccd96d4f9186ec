// Every variant of the block scan, whichever the machine uses: a run of each
// kind ending at every place of a block, on every byte that can end it, and
// at the end of the bytes; and which variant the reading code takes.

#include <gtest/gtest.h>

#include <iostream>
#include <string>
#include <type_traits>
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

#if defined(BLOCK_SCAN_AVX2)
#include <cpuid.h>

// Asked of the processor directly: AVX2, and the system saving its
// registers (OSXSAVE, and the XMM and YMM state in XCR0).
bool cpuid_says_avx2()
{
    unsigned eax = 0;
    unsigned ebx = 0;
    unsigned ecx = 0;
    unsigned edx = 0;
    if (__get_cpuid(1, &eax, &ebx, &ecx, &edx) == 0 || (ecx & bit_OSXSAVE) == 0
        || (ecx & bit_AVX) == 0)
        return false;
    unsigned xcr0 = 0;
    unsigned high = 0;
    asm("xgetbv" : "=a"(xcr0), "=d"(high) : "c"(0));
    if ((xcr0 & 6) != 6)
        return false;
    return __get_cpuid_count(7, 0, &eax, &ebx, &ecx, &edx) != 0 && (ebx & bit_AVX2) != 0;
}

// The dispatch both ways: CTest runs this natively and under qemu-x86_64
// on a processor model without AVX2, and on one with it.
TEST(BlockScanDispatch, TakesAvx2ExactlyWhereTheProcessorHasIt)
{
    EXPECT_EQ(processor_has_avx2, cpuid_says_avx2());
    std::cout << "the reading code scans with " << (processor_has_avx2 ? "AVX2" : "SSE2") << "\n";
}
#endif

template <typename scan>
struct scan_name;
template <>
struct scan_name<word_scan<std::endian::little>> {
    static constexpr const char* text = "little_endian_word";
};
template <>
struct scan_name<word_scan<std::endian::big>> {
    static constexpr const char* text = "big_endian_word";
};
#if defined(__SSE2__)
template <>
struct scan_name<sse2_scan> {
    static constexpr const char* text = "sse2";
};
#endif
#if defined(BLOCK_SCAN_AVX2)
template <>
struct scan_name<avx2_scan> {
    static constexpr const char* text = "avx2";
};
#endif
#if defined(__wasm_simd128__)
template <>
struct scan_name<wasm_simd_scan> {
    static constexpr const char* text = "wasm_simd";
};
#endif

template <typename scan>
class BlockScan : public testing::Test {
};

using scans = testing::Types<word_scan<std::endian::little>, word_scan<std::endian::big>
#if defined(__SSE2__)
    ,
    sse2_scan
#endif
#if defined(BLOCK_SCAN_AVX2)
    ,
    avx2_scan
#endif
#if defined(__wasm_simd128__)
    ,
    wasm_simd_scan
#endif
    >;

class scan_names {
public:
    template <typename scan>
    static std::string GetName(int /*index*/)
    {
        return scan_name<scan>::text;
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
            // Alone in a buffer of its own size, where the sanitizers see
            // a read past its end.
            const std::vector<char> alone(
                whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(length));
            const std::size_t at_end = scan::template run_length<kind, members>(alone);
            EXPECT_EQ(at_end, length) << label << ": a run that fills all " << length << " bytes";
            for (const char stop : outside) {
                bytes[start + length] = stop;
                // What follows the end must not count, whatever it is.
                bytes[start + length + 1] = inside[0];
                const std::size_t found = scan::template run_length<kind, members>(whole);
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
#if defined(BLOCK_SCAN_AVX2)
    if (std::is_same_v<TypeParam, avx2_scan> && !processor_has_avx2)
        GTEST_SKIP() << "this processor has no AVX2";
#endif
    check_every_run_end<byte_class::white_space, true, TypeParam>("white space");
    check_every_run_end<byte_class::digit, true, TypeParam>("digits");
    check_every_run_end<byte_class::zero, true, TypeParam>("zeros");
    check_every_run_end<byte_class::white_space, false, TypeParam>("a word");
}

} // namespace
