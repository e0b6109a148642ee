#pragma once

// Outside programs the phone tests check the link with: curl, ffprobe, ffmpeg, zbarimg.

#include <QByteArray>
#include <QProcess>
#include <QStringList>

#include <cmath>
#include <cstdint>
#include <optional>
#include <string>

namespace harkwell::test {

struct ToolRun {
    int status = -1; // -1: did not start or did not end
    QByteArray out;
    QByteArray err;
};

// Runs a program to its end (a minute at most).
inline ToolRun runTool(const QString &program, const QStringList &arguments)
{
    QProcess process;
    process.start(program, arguments);
    ToolRun run;
    if (!process.waitForStarted(10'000) || !process.waitForFinished(60'000))
        return run;
    run.status = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    run.out = process.readAllStandardOutput();
    run.err = process.readAllStandardError();
    return run;
}

// The count of valid frames in a CAF file's packet table; nothing without one.
inline std::optional<std::int64_t> cafValidFrames(const std::string &file)
{
    std::size_t at = 8; // after "caff", version and flags
    while (at + 12 <= file.size()) {
        const std::string type = file.substr(at, 4);
        std::uint64_t size = 0;
        for (int i = 0; i < 8; ++i)
            size = (size << 8) | static_cast<unsigned char>(file[at + 4 + i]);
        if (type == "pakt" && at + 12 + 16 <= file.size()) {
            std::int64_t valid = 0;
            for (int i = 0; i < 8; ++i)
                valid = (valid << 8) | static_cast<unsigned char>(file[at + 12 + 8 + i]);
            return valid;
        }
        at += 12 + size;
    }
    return std::nullopt;
}

// Speech-like audio: a tone with noise on it, different on the two channels.
inline std::pair<std::int16_t, std::int16_t> toneAndNoise(std::int64_t frame)
{
    const auto noise = static_cast<std::int16_t>((frame * 7'919 + 13) % 2'001 - 1'000);
    const double tone = 9'000 * std::sin(static_cast<double>(frame) * 0.031);
    return {static_cast<std::int16_t>(tone + noise), static_cast<std::int16_t>(-tone / 2 + noise)};
}

// ffprobe's view of a file: codec, rate, channels and container.
inline std::string probe(const std::string &path)
{
    const auto run =
        runTool("ffprobe", {"-v", "error", "-show_entries", "stream=codec_name,sample_rate,channels:format=format_name",
                            "-of", "default=noprint_wrappers=1", QString::fromStdString(path)});
    return run.status == 0 ? run.out.toStdString() : "ffprobe failed: " + run.err.toStdString();
}

// The file decoded by ffmpeg to interleaved 16-bit samples.
inline std::string decoded(const std::string &path)
{
    const auto run = runTool(
        "ffmpeg", {"-v", "error", "-i", QString::fromStdString(path), "-f", "s16le", "-acodec", "pcm_s16le", "-"});
    return run.status == 0 ? run.out.toStdString() : std::string();
}

} // namespace harkwell::test
