#include "phone/Caf.h"

#include <bit>
#include <cstring>

namespace harkwell {

namespace {

// Every number in the file is big-endian.
class BigEndian {
public:
    explicit BigEndian(std::string &out) : out_(out) {}
    void bytes(std::string_view text) { out_ += text; }
    void u16(std::uint16_t v) { unsigned_(v, 2); }
    void u32(std::uint32_t v) { unsigned_(v, 4); }
    void u64(std::uint64_t v) { unsigned_(v, 8); }
    void f64(double v) { u64(std::bit_cast<std::uint64_t>(v)); }
    // A packet-table number: 7 bits a byte, most significant first, the high bit set on every
    // byte but the last.
    void variable(std::uint64_t v)
    {
        char groups[10];
        int count = 0;
        do {
            groups[count++] = static_cast<char>(v & 0x7f);
            v >>= 7;
        } while (v);
        while (count-- > 0)
            out_ += static_cast<char>(groups[count] | (count ? 0x80 : 0));
    }
    void chunk(std::string_view type, std::uint64_t size)
    {
        bytes(type);
        u64(size);
    }

private:
    void unsigned_(std::uint64_t v, int width)
    {
        for (int shift = 8 * (width - 1); shift >= 0; shift -= 8)
            out_ += static_cast<char>((v >> shift) & 0xff);
    }
    std::string &out_;
};

constexpr std::uint32_t kSixteenBitSource = 1; // the format flag of 16-bit source data

} // namespace

std::string cafFile(const AlacPackets &packets)
{
    std::string table;
    BigEndian tableOut(table);
    for (const std::uint32_t size : packets.packetSizes)
        tableOut.variable(size);

    std::string out;
    out.reserve(packets.data.size() + table.size() + packets.cookie.size() + 128);
    BigEndian file(out);
    file.bytes("caff");
    file.u16(1); // version
    file.u16(0); // flags

    file.chunk("desc", 32);
    file.f64(packets.sampleRate);
    file.bytes("alac");
    file.u32(packets.bitDepth == 16 ? kSixteenBitSource : 0);
    file.u32(0); // bytes per packet: variable
    file.u32(static_cast<std::uint32_t>(packets.framesPerPacket));
    file.u32(static_cast<std::uint32_t>(packets.channels));
    file.u32(0); // bits per channel: none for a compressed format

    file.chunk("kuki", packets.cookie.size());
    file.bytes(packets.cookie);

    const auto packetCount = static_cast<std::int64_t>(packets.packetSizes.size());
    file.chunk("pakt", 24 + table.size());
    file.u64(static_cast<std::uint64_t>(packetCount));
    file.u64(static_cast<std::uint64_t>(packets.frames)); // valid frames: the true count
    file.u32(0);                                          // priming frames
    file.u32(static_cast<std::uint32_t>(packetCount * packets.framesPerPacket - packets.frames)); // remainder
    file.bytes(table);

    file.chunk("data", 4 + packets.data.size());
    file.u32(0); // edit count
    file.bytes(packets.data);
    return out;
}

} // namespace harkwell
