#pragma once

// A Core Audio Format file of Apple Lossless audio, written whole into memory: the file header,
// the audio description, the decoder's magic cookie, the packet table with the true count of
// frames (the last packet may hold fewer than a full packet's frames), and the packets.

#include <cstdint>
#include <string>
#include <vector>

namespace harkwell {

struct AlacPackets {
    double sampleRate = 44'100;
    int channels = 2;
    int bitDepth = 16;
    std::int64_t framesPerPacket = 4'096;
    std::string cookie;                     // the 24-byte ALAC decoder configuration
    std::vector<std::uint32_t> packetSizes; // bytes of each packet, in order
    std::string data;                       // the packets end to end
    std::int64_t frames = 0;                // frames of audio in all the packets
};

std::string cafFile(const AlacPackets &packets);

} // namespace harkwell
