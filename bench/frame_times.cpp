// The frame time over a whole shipped level, as a plot for docs/performance.md: plays the level
// headless with the autopilot several times, takes each frame's median time over the plays (the
// plays are the same frame for frame, so the median leaves out the machine's hiccups), and
// writes an SVG of it with the autopilot's phases shaded, plus a one-line summary.
//
//   frame_times <LevelNN> <plays> <out.svg>

#include <fmt/format.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <fstream>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "app/Autopilot.hpp"
#include "app/Registration.hpp"
#include "engine/host/HeadlessApp.hpp"
#include "engine/runner/GameSession.hpp"

namespace {

// Each play opens a new session and yields two vectors indexed by frame, the step's time and the
// autopilot's phase after it. main() accepts the plays only if each one won in the same number of
// frames, folds them into one median per frame, and hands that with the first play's phases to the
// SVG writer. The printed summary comes from the same medians, so plot and figures agree. The
// bound, 72,000 frames or twenty minutes at 60 a second, ends a play that never finishes.
constexpr long kFrameBound = 60L * 60 * 20;

struct Play {
  std::vector<double> micros;
  std::vector<Autopilot::Phase> phases;
  bool won = false;
};

// Registry, session and pilot are built anew on each call, so no play inherits objects from the
// one before.
Play play(const std::string& scene) {
  Registry registry;
  registerGameScripts(registry);
  RunOptions o;
  o.content = FT_CONTENT_DIR;
  o.scene = scene;
  auto session = GameSession::open(o, registry, {}, std::cerr,
                                   [](Log& log) { return std::make_unique<HeadlessApp>(log); });
  Autopilot pilot(session->physics(), session->log());
  session->world().setInputSource(&pilot);
  // The first frame loads the scene; it is no frame of play.
  session->step(std::cerr);
  Play p;
  for (long f = 0; f < kFrameBound && !pilot.finished(); ++f) {
    auto t0 = std::chrono::steady_clock::now();
    bool going = session->step(std::cerr);
    // Recorded before the check on `going`, so the frame that ends the session counts too and both
    // vectors stay the same length.
    p.micros.push_back(
        std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - t0).count());
    p.phases.push_back(pilot.phase());
    if (!going) break;
  }
  p.won = pilot.result() == Autopilot::Result::Won;
  return p;
}

// Takes a copy because it sorts. An even count gives the upper of the two middle values: 1, 2, 3,
// 4 gives 3. With two plays that is the slower one.
double median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v.empty() ? 0.0 : v[v.size() / 2];
}

struct PhaseLook {
  const char* name;
  const char* colour;
};

PhaseLook phaseLook(Autopilot::Phase p) {
  switch (p) {
    case Autopilot::Phase::Briefing:
      return {"briefing", "#f2f2f2"};
    case Autopilot::Phase::Driving:
      return {"driving", "#fde8d0"};
    case Autopilot::Phase::Parked:
      return {"parked", "#e2eefc"};
    case Autopilot::Phase::OnFoot:
      return {"on foot", "#e3f5e1"};
    case Autopilot::Phase::Spraying:
      return {"spraying", "#d6f0f5"};
    case Autopilot::Phase::Stuck:
      return {"stuck", "#f5d6d6"};
    case Autopilot::Phase::Done:
      break;
  }
  return {"done", "#f2f2f2"};
}

// A round step for an axis spanning `range` in about `ticks` steps.
double niceStep(double range, int ticks) {
  // The range must be above zero for the logarithm. A range of 30 in 10 ticks gives raw 3 and p 1;
  // 1 and 2 are too small, so the step is 5.
  double raw = range / ticks;
  double p = std::pow(10.0, std::floor(std::log10(raw)));
  for (double m : {1.0, 2.0, 5.0, 10.0})
    if (m * p >= raw) return m * p;
  return 10.0 * p;
}

// Needs at least one frame, and `phases` must run parallel to `micros`.
void writeSvg(std::ostream& out, const std::string& scene, const std::vector<double>& micros,
              const std::vector<Autopilot::Phase>& phases) {
  const double w = 900, h = 356, left = 56, right = 16, top = 50, bottom = 40;
  const double plotW = w - left - right, plotH = h - top - bottom;
  std::vector<double> sorted = micros;
  std::sort(sorted.begin(), sorted.end());
  // Spikes past the 99.5th percentile are drawn at the top edge rather than squash the rest.
  double yMax = sorted[std::min(sorted.size() - 1, sorted.size() * 995 / 1000)] * 1.15;
  double yStep = niceStep(yMax, 5);
  // Rounds the top up to a whole step, so the highest grid line is the plot's edge: 230 gives a
  // step of 50 and a top of 250.
  yMax = std::ceil(yMax / yStep) * yStep;
  const double n = static_cast<double>(micros.size());
  auto x = [&](double frame) { return left + plotW * frame / n; };
  // SVG's y grows downwards, hence the 1 minus; the min() holds spikes at the top edge.
  auto y = [&](double us) { return top + plotH * (1.0 - std::min(us, yMax) / yMax); };

  out << fmt::format(
      "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"{}\" height=\"{}\" "
      "font-family=\"sans-serif\" font-size=\"12\">\n<rect width=\"100%\" height=\"100%\" "
      "fill=\"white\"/>\n",
      w, h);
  // Phases as bands, named in a legend in the order they come.
  std::vector<Autopilot::Phase> named;
  // Each pass takes one run of equal phases, from i up to but not including j. The next run starts
  // at j, so the bands meet without a gap.
  for (size_t i = 0; i < phases.size();) {
    size_t j = i;
    while (j < phases.size() && phases[j] == phases[i])
      ++j;
    double x0 = x(static_cast<double>(i)), x1 = x(static_cast<double>(j));
    out << fmt::format("<rect x=\"{:.1f}\" y=\"{}\" width=\"{:.1f}\" height=\"{}\" fill=\"{}\"/>\n",
                       x0, top, x1 - x0, plotH, phaseLook(phases[i]).colour);
    // A phase that comes back later gets another band but no second legend entry. Done is shaded
    // but not named.
    if (phases[i] != Autopilot::Phase::Done &&
        std::find(named.begin(), named.end(), phases[i]) == named.end())
      named.push_back(phases[i]);
    i = j;
  }
  double legendX = left;
  for (Autopilot::Phase p : named) {
    out << fmt::format(
        "<rect x=\"{:.1f}\" y=\"28\" width=\"12\" height=\"12\" fill=\"{}\" stroke=\"#999\"/>"
        "<text x=\"{:.1f}\" y=\"38\">{}</text>\n",
        legendX, phaseLook(p).colour, legendX + 16, phaseLook(p).name);
    legendX += 90;
  }
  // The small slack keeps rounding in the repeated additions from dropping the top line.
  for (double v = 0; v <= yMax + 1e-9; v += yStep)
    out << fmt::format(
        "<line x1=\"{}\" x2=\"{}\" y1=\"{:.1f}\" y2=\"{:.1f}\" stroke=\"#ccc\"/>\n"
        "<text x=\"{}\" y=\"{:.1f}\" text-anchor=\"end\">{:g}</text>\n",
        left, w - right, y(v), y(v), left - 6, y(v) + 4, v);
  // Game time, at 60 frames to the second, not the time the run took. 1,802 frames make about 30
  // s, labelled every 5 s.
  double seconds = n / 60.0;
  double xStep = niceStep(seconds, 10);
  for (double s = 0; s <= seconds + 1e-9; s += xStep)
    out << fmt::format("<text x=\"{:.1f}\" y=\"{}\" text-anchor=\"middle\">{:g}</text>\n",
                       x(s * 60.0), h - bottom + 16, s);
  out << fmt::format(
      "<text x=\"{}\" y=\"{}\" text-anchor=\"middle\">game time (s)</text>\n"
      "<text x=\"14\" y=\"{}\" transform=\"rotate(-90 14 {})\" text-anchor=\"middle\">frame "
      "(µs)</text>\n",
      left + plotW / 2, h - 6, top + plotH / 2, top + plotH / 2);
  out << fmt::format(
      "<text x=\"{}\" y=\"20\" font-size=\"14\">{} headless, autopilot: each "
      "frame's median time over the plays</text>\n",
      left, scene);
  out << "<polyline fill=\"none\" stroke=\"#c0392b\" stroke-width=\"0.8\" points=\"";
  // The half puts each point in the middle of its frame's slot, in line with the phase bands.
  for (size_t i = 0; i < micros.size(); ++i)
    out << fmt::format("{:.1f},{:.1f} ", x(static_cast<double>(i) + 0.5), y(micros[i]));
  out << "\"/>\n<rect x=\"" << left << "\" y=\"" << top << "\" width=\"" << plotW << "\" height=\""
      << plotH << "\" fill=\"none\" stroke=\"#333\"/>\n</svg>\n";
}

}  // namespace

int main(int argc, char** argv) {
  // argv[2] is read only when the count is right; text that is no number becomes 0 and ends in the
  // usage message.
  int plays = argc == 4 ? std::atoi(argv[2]) : 0;
  if (argc != 4 || plays <= 0) {
    std::cerr << "usage: frame_times <LevelNN> <plays> <out.svg>\n";
    return 2;
  }
  const std::string scene = argv[1];
  std::vector<Play> all;
  for (int i = 0; i < plays; ++i) {
    all.push_back(play(scene));
    // Equal lengths let the loop below read frame f from every play without running past an end.
    // The first play is compared with itself, so for it only the win counts.
    if (!all.back().won || all.back().micros.size() != all.front().micros.size()) {
      std::cerr << "frame_times: the autopilot did not win " << scene
                << " the same way every play\n";
      return 1;
    }
  }
  std::vector<double> micros(all.front().micros.size());
  for (size_t f = 0; f < micros.size(); ++f) {
    std::vector<double> at;
    for (const Play& p : all)
      at.push_back(p.micros[f]);
    micros[f] = median(at);
  }
  std::ofstream out(argv[3]);
  writeSvg(out, scene, micros, all.front().phases);
  // Sorted as a copy, since `micros` has to stay in frame order.
  std::vector<double> sorted = micros;
  std::sort(sorted.begin(), sorted.end());
  double total = 0;
  for (double m : micros)
    total += m;
  // The total is in microseconds, hence the 1e6: 1,800 frames in 900,000 µs make 2,000 a second.
  std::cout << fmt::format(
      "{}: {} frames, median {:.1f} µs, 99th percentile {:.1f} µs, slowest {:.1f} µs, "
      "{:.0f} frames a second over the level\n",
      scene, micros.size(), sorted[sorted.size() / 2], sorted[sorted.size() * 99 / 100],
      sorted.back(), 1e6 * static_cast<double>(micros.size()) / total);
  // The summary is printed even if the SVG could not be opened; the exit code then tells the
  // caller.
  return out ? 0 : 1;
}
