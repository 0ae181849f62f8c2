#pragma once

// Interleaved timing rounds for the benchmarks: every contender once per round, in turn, so that drift
// of the machine (caches, clock, other load) falls on all of them alike.

#include <algorithm>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include <QElapsedTimer>
#include <QString>
#include <QStringList>

namespace kvr::bench {

/// One contender: what it is and one run of its work, which says whether its result was checked good.
struct TContender
{
    QString label;
    std::function<bool()> run;
};

/// The timings of one contender over all rounds, in milliseconds.
struct TFigure
{
    QString label;
    std::vector<double> times;
    int failures = 0;

    double Median() const { return Quantile(0.5); }
    double Quantile(double q) const
    {
        if (times.empty())
            return 0;
        std::vector<double> sorted = times;
        std::sort(sorted.begin(), sorted.end());
        const double at = q * double(sorted.size() - 1);
        const auto low = static_cast<std::size_t>(at);
        const std::size_t high = std::min(low + 1, sorted.size() - 1);
        return sorted[low] + (sorted[high] - sorted[low]) * (at - double(low));
    }
};

/// Runs one warm-up round, then `rounds` rounds of A B C …; a run whose result fails its check counts
/// as a failure and its time is dropped, so a peer that fails fast never looks fast.
inline std::vector<TFigure> RunInterleaved(const std::vector<TContender>& contenders, int rounds)
{
    std::vector<TFigure> figures;
    for (const TContender& contender : contenders)
        figures.push_back({contender.label, {}, 0});
    for (int round = -1; round < rounds; ++round) {
        for (std::size_t i = 0; i < contenders.size(); ++i) {
            QElapsedTimer timer;
            timer.start();
            const bool good = contenders[i].run();
            const double ms = double(timer.nsecsElapsed()) / 1e6;
            if (round < 0)
                continue;
            if (good)
                figures[i].times.push_back(ms);
            else
                ++figures[i].failures;
        }
    }
    return figures;
}

/// Prints one table: median, the spread between the quartiles, and the time ratio of `ours` (the
/// first figure) to each other figure; below 1 means ours is faster.
inline void PrintTable(const char* title, const std::vector<TFigure>& figures, const char* unit = "ms")
{
    std::printf("%s\n", title);
    const TFigure& ours = figures.front();
    for (const TFigure& figure : figures) {
        if (figure.times.empty()) {
            std::printf("  %-46s FAILED in all %d runs\n", qPrintable(figure.label), figure.failures);
            continue;
        }
        std::printf("  %-46s %9.2f %s  (%.2f to %.2f)", qPrintable(figure.label), figure.Median(), unit,
                    figure.Quantile(0.25), figure.Quantile(0.75));
        if (&figure != &ours && !ours.times.empty())
            std::printf("   ours / this %5.2f", ours.Median() / figure.Median());
        if (figure.failures > 0)
            std::printf("   %d runs FAILED", figure.failures);
        std::printf("\n");
    }
    std::printf("\n");
}

/// "name ratio" pairs of ours to each peer, for the closing line of a benchmark.
inline QStringList Ratios(const std::vector<TFigure>& figures, const QString& prefix = {})
{
    QStringList parts;
    const TFigure& ours = figures.front();
    for (std::size_t i = 1; i < figures.size(); ++i) {
        if (figures[i].times.empty() || ours.times.empty())
            parts << QStringLiteral("%1%2 failed").arg(prefix, figures[i].label);
        else
            parts << QStringLiteral("%1%2 %3")
                         .arg(prefix, figures[i].label)
                         .arg(ours.Median() / figures[i].Median(), 0, 'f', 2);
    }
    return parts;
}

} // namespace kvr::bench
