// What the UI costs a frame on the screens the player sees most: the main menu, the garage, the
// HUD in play and a big result panel over it. Each screen is reached by taps through the driver in
// a fresh headless runtime, then measured twice over the same frames: laid out only (no one reads
// the draw list, as in a headless run) and with the draw list built (as a window draws it).
// Prints, side by side from one run: CPU of the UI per frame, its share of the whole frame, the
// share of the layout frames that found nothing to do, and what the overlay would draw: draw
// calls, quads and covered pixels (the sum of every triangle's area inside its clip).
// Run: build/default/bench/ui/bench_ui

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "app/driver.hpp"
#include "app/driver_input_commands.hpp"
#include "app/runtime.hpp"
#include "bench/common/bench_clock.hpp"
#include "engine/core/core.hpp"
#include "engine/input/input.hpp"
#include "engine/ui/ui_system.hpp"

namespace {

using nlohmann::json;

double median(std::vector<double> v) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

// The area of a triangle inside an axis-aligned rectangle (Sutherland-Hodgman, four planes).
double clippedArea(const glm::vec2 (&tri)[3], glm::vec4 box) {
  std::vector<glm::vec2> poly(std::begin(tri), std::end(tri));
  auto cut = [&](int axis, float bound, bool keepAbove) {
    std::vector<glm::vec2> out;
    for (std::size_t i = 0; i < poly.size(); ++i) {
      glm::vec2 a = poly[i], b = poly[(i + 1) % poly.size()];
      bool ina = keepAbove ? a[axis] >= bound : a[axis] <= bound;
      bool inb = keepAbove ? b[axis] >= bound : b[axis] <= bound;
      if (ina) out.push_back(a);
      if (ina != inb) {
        float t = (bound - a[axis]) / (b[axis] - a[axis]);
        out.push_back(a + (b - a) * t);
      }
    }
    poly = std::move(out);
  };
  cut(0, box.x, true);
  cut(0, box.x + box.z, false);
  cut(1, box.y, true);
  cut(1, box.y + box.w, false);
  double area = 0;
  for (std::size_t i = 0; i < poly.size(); ++i) {
    glm::vec2 a = poly[i], b = poly[(i + 1) % poly.size()];
    area += static_cast<double>(a.x) * b.y - static_cast<double>(b.x) * a.y;
  }
  return std::abs(area) * 0.5;
}

struct ListStats {
  std::size_t calls = 0, quads = 0;
  double pixels = 0;
  double hidden = 0;  // of them, under a later opaque plain rectangle (what culling could save)
};

ListStats statsOf(const cb::DrawList2D& list, glm::ivec2 screen) {
  ListStats s;
  s.calls = list.commands.size();
  s.quads = list.indices.size() / 6;
  for (const auto& c : list.commands) {
    glm::vec4 box{0, 0, screen.x, screen.y};
    if (c.clip.z >= 0) {
      glm::vec2 lo = glm::max(glm::vec2(c.clip.x, c.clip.y), glm::vec2(0));
      glm::vec2 hi =
          glm::min(glm::vec2(c.clip.x + c.clip.z, c.clip.y + c.clip.w), glm::vec2(screen));
      box = {lo, glm::max(hi - lo, glm::vec2(0))};
    }
    for (std::uint32_t i = c.firstIndex; i + 2 < c.firstIndex + c.indexCount; i += 3) {
      glm::vec2 tri[3] = {list.vertices[list.indices[i]].position,
                          list.vertices[list.indices[i + 1]].position,
                          list.vertices[list.indices[i + 2]].position};
      s.pixels += clippedArea(tri, box);
    }
  }
  // Quads wholly inside a later opaque, plain-colour rectangle.
  struct Quad {
    glm::vec2 lo, hi;
    bool opaque;
  };
  std::vector<Quad> quads;
  for (const auto& c : list.commands)
    for (std::uint32_t i = c.firstIndex; i < c.firstIndex + c.indexCount; i += 6) {
      const cb::Vertex2D* v = &list.vertices[list.indices[i]];
      Quad q{v[0].position, v[0].position, true};
      for (int k = 0; k < 4; ++k) {
        q.lo = glm::min(q.lo, v[k].position), q.hi = glm::max(q.hi, v[k].position);
        bool plain = !c.image || v[k].uv == c.whiteUv;
        q.opaque = q.opaque && plain && v[k].color.a >= 1;
      }
      q.opaque = q.opaque && v[0].position == q.lo && v[2].position == q.hi;
      quads.push_back(q);
    }
  for (std::size_t i = 0; i < quads.size(); ++i)
    for (std::size_t j = i + 1; j < quads.size(); ++j)
      if (quads[j].opaque && glm::all(glm::greaterThanEqual(quads[i].lo, quads[j].lo)) &&
          glm::all(glm::lessThanEqual(quads[i].hi, quads[j].hi))) {
        glm::vec2 lo = glm::max(quads[i].lo, glm::vec2(0)),
                  hi = glm::min(quads[i].hi, glm::vec2(screen));
        if (lo.x < hi.x && lo.y < hi.y) s.hidden += (hi.x - lo.x) * (hi.y - lo.y);
        break;
      }
  return s;
}

// A headless runtime of its own, driven by the driver's requests.
struct Session {
  std::filesystem::path dir;
  std::unique_ptr<app::Runtime> run;
  std::unique_ptr<app::Driver> driver;

  Session(const std::string& name, bool drawn)
      : dir(std::filesystem::temp_directory_path() / ("citybus-bench-ui-" + name)) {
    std::filesystem::remove_all(dir);
    cb::Input::get().reset();
    app::Options options;
    options.headless = true;
    options.offscreen = drawn;
    run = std::make_unique<app::Runtime>(options, dir);
    driver = std::make_unique<app::Driver>(run->engine(), run->frameTime(), &run->store());
    driver->frameHook = [this] { run->frame(); };
    app::addInputCommands(*driver, run->ui());
  }
  ~Session() {
    driver.reset();
    run.reset();
    std::filesystem::remove_all(dir);
  }
  json ask(const json& r) { return json::parse(driver->handle(r.dump())); }
  void advance(double s) { ask({{"cmd", "advance"}, {"seconds", s}}); }
  bool tap(const std::string& path) {
    return ask({{"cmd", "tap"}, {"target", path}})["ok"] == true;
  }
  void call(const std::string& target, const std::string& op) {
    ask({{"cmd", "call"}, {"target", target}, {"op", op}});
  }
  bool shown(const std::string& path) {
    return ask({{"cmd", "find"}, {"target", path}})["activeInHierarchy"] == true;
  }
};

const std::string kMenu = "/MainMenu/MainCanvas/";

void toMenu(Session& s) {
  s.ask({{"cmd", "load"}, {"scene", "MainMenu"}});
  s.advance(3);
  s.tap(kMenu + "PrivacyPnl/Body/Card/YesBtn");
  s.advance(1.5);
}

void toGarage(Session& s) {
  toMenu(s);
  s.tap(kMenu + "MainMenu/Body/Buttons/PlayBtn");
  s.advance(1);
  s.tap(kMenu + "ModeSelection/Body/Mode1");
  s.advance(1.5);
}

void toHud(Session& s) {
  s.ask({{"cmd", "store.set"}, {"key", "Privacy"}, {"type", "int"}, {"value", 1}});
  s.ask({{"cmd", "load"}, {"scene", "GamePlay"}});
  s.advance(0.5);
  for (int i = 0; i < 20 && s.shown("/AdViews/FullScreenAd"); ++i)
    if (!s.tap("/AdViews/FullScreenAd/Panel/Close")) s.advance(0.5);
  s.call("#TaskController", "objectiveSelectBtnAction");
  for (int i = 0; i < 60 && !s.shown("/HUD/MainCanvasButtons"); ++i) s.advance(0.5);
  s.advance(1);
}

void toResultPanel(Session& s) {
  toHud(s);
  s.call("#TaskController", "resetTaskValues");
  s.call("#TaskController", "AfterCompleteTask");
  s.advance(2);
}

struct Screen {
  const char* name;
  std::function<void(Session&)> reach;
};

constexpr int kFrames = 240;

struct Figures {
  double frame = 0, layoutUi = 0, drawnFrame = 0, drawnUi = 0;
  ListStats list;
  // Drawn by the renderer (offscreen GL): frames with and without the UI overlay, taking turns.
  double glWith = 0, glWithout = 0;
  int glCalls = 0, glOverlayCalls = 0, uploads = 0;
};

void measureDrawn(Session& s, Figures& f) {
  cb::Renderer* r = s.run->renderer();
  if (!r) return;
  const cb::DrawList2D* overlay = &s.run->ui().drawList();
  std::vector<double> with, without;
  for (int block = 0; block < 6; ++block)
    for (bool on : {true, false}) {
      if (on) r->addOverlay(overlay);
      else r->removeOverlay(overlay);
      s.run->frame();  // the first frame of a block settles the change
      for (int i = 0; i < 8; ++i) {
        double t0 = bench::cpuSeconds();
        s.run->frame();
        (on ? with : without).push_back((bench::cpuSeconds() - t0) * 1000);
      }
      if (on) f.glCalls = r->stats().drawCalls, f.uploads += r->stats().textureUploads;
    }
  r->addOverlay(overlay);
  f.glWith = median(with);
  f.glWithout = median(without);
  for (int i = 0; i < 2; ++i) s.run->frame();
  r->removeOverlay(overlay);
  s.run->frame();
  int calls = r->stats().drawCalls;
  r->addOverlay(overlay);
  f.glOverlayCalls = f.glCalls - calls;
}

// Times the UI's two phases as the frame runs them, and the frame around them.
Figures measure(Session& s) {
  cb::ui::UiSystem& ui = s.run->ui();
  Figures f;
  auto pass = [&](double& frameMs, double& uiMs) {
    std::vector<double> frames, uis;
    for (int i = 0; i < kFrames; ++i) {
      double t0 = bench::cpuSeconds();
      s.run->frame();
      double t1 = bench::cpuSeconds();
      ui.input();
      ui.draw();
      double t2 = bench::cpuSeconds();
      frames.push_back((t1 - t0) * 1000);
      uis.push_back((t2 - t1) * 1000);
    }
    frameMs = median(frames);
    uiMs = median(uis);
  };
  pass(f.frame, f.layoutUi);
  f.list = statsOf(ui.drawList(), ui.screenSize());  // from now on every draw() builds the list
  pass(f.drawnFrame, f.drawnUi);
  f.list = statsOf(ui.drawList(), ui.screenSize());
  // CITYBUS_BENCH_UI_CALLS=N lists the draw calls (what breaks the batches), and the N largest
  // quads (where the covered pixels go; 8 for N = 1).
  if (const char* wanted = std::getenv("CITYBUS_BENCH_UI_CALLS")) {
    const int largest = std::atoi(wanted) > 1 ? std::atoi(wanted) : 8;
    const cb::DrawList2D& list = ui.drawList();
    for (const auto& c : list.commands)
      std::printf("  call: %4u quads, image %dx%d%s, clip %d,%d %dx%d\n", c.indexCount / 6,
                  c.image ? c.image->width : 0, c.image ? c.image->height : 0,
                  c.alphaOnly ? " (glyphs)" : "", c.clip.x, c.clip.y, c.clip.z, c.clip.w);
    std::vector<std::pair<float, std::size_t>> sizes;
    for (std::size_t v = 0; v + 3 < list.vertices.size(); v += 4) {
      glm::vec2 lo = list.vertices[v].position, hi = lo;
      for (std::size_t k = 1; k < 4; ++k)
        lo = glm::min(lo, list.vertices[v + k].position),
        hi = glm::max(hi, list.vertices[v + k].position);
      sizes.push_back({(hi.x - lo.x) * (hi.y - lo.y), v});
    }
    std::sort(sizes.rbegin(), sizes.rend());
    for (std::size_t i = 0; i < std::min<std::size_t>(largest, sizes.size()); ++i) {
      const cb::Vertex2D& v = list.vertices[sizes[i].second];
      std::printf("  quad: %8.0f px at %.0f,%.0f, colour %.2f %.2f %.2f %.2f\n", sizes[i].first,
                  v.position.x, v.position.y, v.color.r, v.color.g, v.color.b, v.color.a);
    }
  }
  return f;
}

}  // namespace

int main() {
  cb::Log::get().setEcho(false);
  const Screen screens[] = {{"main menu", toMenu},
                            {"garage", toGarage},
                            {"HUD in play", toHud},
                            {"result panel", toResultPanel}};
  std::printf("UI per frame at 1280x720, median of %d frames (CPU ms; share = UI / whole frame)\n",
              kFrames);
  std::printf("%-14s %10s %8s %10s %8s %7s %7s %11s %11s\n", "screen", "layout ms", "share",
              "list ms", "share", "calls", "quads", "px covered", "px hidden");
  std::vector<Figures> all;
  for (const Screen& sc : screens) {
    Session s(sc.name, false);
    sc.reach(s);
    Figures f = measure(s);
    // The frame already holds one UI pass; the timed extra pass stands for it.
    std::printf("%-14s %10.3f %7.1f%% %10.3f %7.1f%% %7zu %7zu %10.2fM %10.2fM\n", sc.name,
                f.layoutUi, 100 * f.layoutUi / std::max(f.frame, 1e-9), f.drawnUi,
                100 * f.drawnUi / std::max(f.drawnFrame, 1e-9), f.list.calls, f.list.quads,
                f.list.pixels / 1e6, f.list.hidden / 1e6);
    std::fflush(stdout);
  }
  // CITYBUS_BENCH_UI_QUICK=1 stops before the (slow) drawn frames.
  if (std::getenv("CITYBUS_BENCH_UI_QUICK")) return 0;
  std::printf("\nDrawn offscreen (whole frame CPU ms, with and without the UI overlay)\n");
  std::printf("%-14s %10s %10s %10s %12s %12s %8s\n", "screen", "with UI", "without", "UI share",
              "draw calls", "of them UI", "uploads");
  // CITYBUS_BENCH_UI_SCREEN=<name> draws that screen only.
  const char* only = std::getenv("CITYBUS_BENCH_UI_SCREEN");
  for (const Screen& sc : screens) {
    if (only && std::string(only) != sc.name) continue;
    Session s(std::string(sc.name) + "-drawn", true);
    if (!s.run->renderer()) {
      std::printf("(no offscreen renderer here)\n");
      break;
    }
    sc.reach(s);
    Figures f;
    measureDrawn(s, f);
    std::printf("%-14s %10.2f %10.2f %9.1f%% %12d %12d %8d\n", sc.name, f.glWith, f.glWithout,
                100 * (f.glWith - f.glWithout) / std::max(f.glWith, 1e-9), f.glCalls,
                f.glOverlayCalls, f.uploads);
    std::fflush(stdout);
  }
  return 0;
}
