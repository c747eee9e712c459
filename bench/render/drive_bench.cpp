// The drawn game at 1280 × 720 on this machine's GL (llvmpipe here) while the autopilot plays the
// rider trip of a level, offscreen, with fixed 1/60 s frames so every run sees the same frames.
//
// Printed side by side from one run:
//   - frames per second (median of the wall time of each frame, the GL finished each time) at
//     the level start (the first seconds: the camera flight) and while the bus is driven, with
//     the median draw calls, instanced calls and triangles of those frames, and where the frame's
//     time goes (medians each): the game's step, issuing the GL calls, waiting for the GL;
//   - at sample points while driving, the frame drawn again on its own (no game step) against
//     the same triangles in one raw draw call with the plainest shader: the ratio is how far the
//     renderer is from what this rasteriser can do with those triangles at all;
//   - the peak resident memory of this drawn run, and of the same trip played headless (a child
//     process, so the two peaks do not mix).
//
// With --stages 1 it also prints, as the run goes, the resident memory, its peak so far and the
// heap in use: after the runtime is made, as each scene begins loading, is built and is set up,
// and at each frame that moves resident memory on (with that frame's mesh and texture uploads);
// every ten seconds of play, the meshes' vertex and index lists still held on the CPU.
//
//   bench_render_drive [--level N] [--frames N] [--samples N] [--stages 1]

#include <epoxy/gl.h>
#include <malloc.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <glm/gtc/type_ptr.hpp>
#include <string>
#include <unordered_set>
#include <vector>

#include "bench/common/bench_clock.hpp"
#include "bench/common/child_run.hpp"
#include "bench/common/trip_start.hpp"
#include "engine/device/system_facts.hpp"
#include "engine/render/mesh_renderer.hpp"
#include "game/level/level_positions.hpp"

namespace {

struct Args {
  long level = 0;
  long frames = 1800;
  long samples = 6;
  long stages = 0;  // nonzero: print resident memory at each load stage and early frame
};

// Resident memory now, its peak so far and the heap in use, under a name, for --stages.
void printMemory(const std::string& at) {
  struct mallinfo2 heap = mallinfo2();
  std::printf("memory %-28s resident %4d MB, peak %4d MB, heap %6.1f MB\n", at.c_str(),
              cb::readResidentMb().value_or(0), cb::readPeakResidentMb().value_or(0),
              static_cast<double>(heap.uordblks + heap.hblkhd) / 1e6);
}

// The vertex and index lists the drawn meshes still hold on the CPU: all of them, and those of
// meshes marked to drop theirs once uploaded (not drawn yet, or kept for another reason).
void printCpuMeshes(cb::Engine& engine) {
  std::unordered_set<const cb::Mesh*> seen;
  double all = 0, releasable = 0;
  engine.forEachObject([&](cb::SceneObject& o) {
    for (cb::MeshRenderer* r : o.getAll<cb::MeshRenderer>()) {
      const cb::Mesh* m = r->mesh.get();
      if (!m || !seen.insert(m).second) continue;
      const double bytes = static_cast<double>(
          m->positions.capacity() * sizeof(glm::vec3) + m->normals.capacity() * sizeof(glm::vec3) +
          m->uvs.capacity() * sizeof(glm::vec2) + m->colors.capacity() * sizeof(glm::vec4) +
          m->emission.capacity() * sizeof(float) + m->indices.capacity() * sizeof(std::uint32_t));
      all += bytes;
      if (m->awaitsRelease()) releasable += bytes;
    }
  });
  std::printf("meshes on the CPU: %zu, their lists %.1f MB (%.1f MB of them to drop at upload)\n",
              seen.size(), all / 1e6, releasable / 1e6);
}

// Reports memory where a scene's load stands: begun, built (before the systems' set-up), set up.
class MemoryProbe : public cb::EngineSystem {
 public:
  MemoryProbe(cb::Engine& engine, bool on) : engine_(engine), on_(on) {
    if (on_) engine_.addSystem(this);
  }
  ~MemoryProbe() override {
    if (on_) engine_.removeSystem(this);
  }
  void sceneLoading(cb::Scene&) override { printMemory("scene loading"); }
  std::vector<cb::SceneStage> sceneBuilt(cb::Scene&) override {
    printMemory("scene built");
    return {};
  }
  void sceneLoaded(cb::Scene&) override { printMemory("scene set up"); }

 private:
  cb::Engine& engine_;
  bool on_;
};

using bench::median;
double now() { return bench::wallSeconds(); }

struct FrameRecord {
  double ms;
  int drawCalls, instanced;
  double triangles;
  double stepMs, submitMs, finishMs;  // the game's step, issuing the GL calls, waiting for the GL
};

struct Phase {
  std::vector<FrameRecord> frames;
  void print(const char* name) const {
    std::vector<double> ms, calls, inst, tris, step, submit, finish;
    for (const FrameRecord& f : frames) {
      ms.push_back(f.ms);
      calls.push_back(f.drawCalls);
      inst.push_back(f.instanced);
      tris.push_back(f.triangles);
      step.push_back(f.stepMs);
      submit.push_back(f.submitMs);
      finish.push_back(f.finishMs);
    }
    double m = median(ms);
    std::printf("%-14s %7zu %8.1f %9.1f %8.0f %9.0f %10.0f %7.1f %7.1f %7.1f\n", name,
                frames.size(), m > 0 ? 1000.0 / m : 0.0, m, median(calls), median(inst),
                median(tris), median(step), median(submit), median(finish));
  }
};

// The plainest way to put coloured triangles on the screen: one buffer, one call.
class RawDraw {
 public:
  bool setUp(const cb::Mesh& mesh) {
    const char* vs = R"(#version 300 es
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec4 aColor;
uniform mat4 uViewProjection;
out vec4 vColor;
void main() { vColor = aColor; gl_Position = uViewProjection * vec4(aPosition, 1.0); })";
    const char* fs = R"(#version 300 es
precision mediump float;
in vec4 vColor;
out vec4 fragColor;
void main() { fragColor = vColor; })";
    program_ = glCreateProgram();
    for (auto [type, src] : {std::pair{GL_VERTEX_SHADER, vs}, std::pair{GL_FRAGMENT_SHADER, fs}}) {
      GLuint s = glCreateShader(type);
      glShaderSource(s, 1, &src, nullptr);
      glCompileShader(s);
      GLint ok = 0;
      glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
      if (!ok) return false;
      glAttachShader(program_, s);
      glDeleteShader(s);
    }
    glLinkProgram(program_);
    GLint ok = 0;
    glGetProgramiv(program_, GL_LINK_STATUS, &ok);
    if (!ok) return false;
    struct V {
      float p[3];
      std::uint8_t c[4];
    };
    std::vector<V> vertices(mesh.positions.size());
    for (std::size_t i = 0; i < vertices.size(); ++i) {
      const glm::vec3& p = mesh.positions[i];
      glm::vec4 c = i < mesh.colors.size() ? glm::clamp(mesh.colors[i], 0.0f, 1.0f) : glm::vec4(1);
      vertices[i] = {{p.x, p.y, p.z},
                     {static_cast<std::uint8_t>(c.r * 255), static_cast<std::uint8_t>(c.g * 255),
                      static_cast<std::uint8_t>(c.b * 255), static_cast<std::uint8_t>(c.a * 255)}};
    }
    glGenVertexArrays(1, &vao_);
    glBindVertexArray(vao_);
    glGenBuffers(2, buffers_);
    glBindBuffer(GL_ARRAY_BUFFER, buffers_[0]);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size() * sizeof(V)),
                 vertices.data(), GL_STATIC_DRAW);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, buffers_[1]);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER,
                 static_cast<GLsizeiptr>(mesh.indices.size() * sizeof(std::uint32_t)),
                 mesh.indices.data(), GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(V), nullptr);
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(V),
                          reinterpret_cast<const void*>(offsetof(V, c)));
    glBindVertexArray(0);
    count_ = static_cast<GLsizei>(mesh.indices.size());
    return true;
  }
  ~RawDraw() {
    glDeleteProgram(program_);
    glDeleteBuffers(2, buffers_);
    glDeleteVertexArrays(1, &vao_);
  }
  void draw(const glm::mat4& viewProjection, glm::ivec2 size) {
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, size.x, size.y);
    glDisable(GL_SCISSOR_TEST);
    glDepthMask(GL_TRUE);
    glClearColor(0.5f, 0.6f, 0.8f, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LESS);
    glDisable(GL_BLEND);
    glDisable(GL_CULL_FACE);
    glUseProgram(program_);
    glUniformMatrix4fv(glGetUniformLocation(program_, "uViewProjection"), 1, GL_FALSE,
                       glm::value_ptr(viewProjection));
    glBindVertexArray(vao_);
    glDrawElements(GL_TRIANGLES, count_, GL_UNSIGNED_INT, nullptr);
    glBindVertexArray(0);
  }

 private:
  GLuint program_ = 0, vao_ = 0, buffers_[2] = {0, 0};
  GLsizei count_ = 0;
};

cb::SceneObject* busOf(cb::Engine& engine) {
  auto* levels = engine.findObjectOfType<game::LevelPositions>();
  return levels ? levels->CurrentPlayer.get() : nullptr;
}

// Plays the level's trip for at most `frames` frames; calls `each(driving)` after every frame.
template <class Each>
bool playTrip(app::Runtime& run, const Args& args, Each&& each) {
  cb::Ref<game::TripAutoplay> play = bench::startTrip(run, static_cast<int>(args.level));
  if (!play) return false;
  glm::vec3 last = busOf(run.engine()) ? busOf(run.engine())->position() : glm::vec3(0);
  for (long n = 0; n < args.frames && play && !play->done(); ++n) {
    if (!each(-1, false)) return true;
    run.frame();
    cb::SceneObject* bus = busOf(run.engine());
    glm::vec3 at = bus ? bus->position() : last;
    // Moving faster than 1 m/s counts as driven.
    bool driving = glm::length(at - last) > 1.0f / 60.0f;
    last = at;
    if (!each(n, driving)) return true;
  }
  return true;
}

int headlessPeak(const Args& args, const std::filesystem::path& dir) {
  app::Options options;
  options.headless = true;
  app::Runtime run(options, dir);
  playTrip(run, args, [](long, bool) { return true; });
  return cb::readPeakResidentMb().value_or(0);
}

}  // namespace

int main(int argc, char** argv) {
  Args args;
  bench::readFlags(argc, argv,
                   {{"--level", &args.level},
                    {"--frames", &args.frames},
                    {"--samples", &args.samples},
                    {"--stages", &args.stages}});
  cb::Log::get().setEcho(false);
  const auto base = std::filesystem::temp_directory_path() /
                    ("citybus-bench-drive-" + std::to_string(::getpid()));

  // The headless peak in a child started before this process has touched GL, played beside the
  // drawn run.
  bench::ChildRun<int> headlessRun([&] { return headlessPeak(args, base / "headless"); });

  Phase start, driving;
  std::vector<double> drawnMs, rawMs;
  std::vector<double> sampleTriangles;
  int peakBeforeSamples = 0;
  double meshMb = 0;
  {
    app::Options options;
    options.offscreen = true;
    app::Runtime run(options, base / "drawn");
    cb::Renderer* renderer = run.renderer();
    if (!renderer) {
      std::fprintf(stderr, "no renderer: nothing can be drawn here\n");
      return 1;
    }
    std::printf("%s at %dx%d, level %d\n", renderer->description().c_str(),
                run.platform().screenSize().x, run.platform().screenSize().y,
                static_cast<int>(args.level));
    renderer->setViewKept(true);
    if (args.stages) printMemory("runtime made");
    MemoryProbe probe(run.engine(), args.stages != 0);
    long drivenFrames = 0;
    int lastResident = 0;
    double t0 = 0;
    bool ok = playTrip(run, args, [&](long n, bool isDriving) {
      if (n < 0) {
        t0 = now();
        return true;
      }
      const double issued = now();
      glFinish();
      const double finished = now();
      if (args.stages) {
        // Each frame that moved resident memory on by a megabyte or more, and every second.
        const int resident = cb::readResidentMb().value_or(0);
        if (resident >= lastResident + 1 || n % 60 == 0) {
          const cb::RenderStats& now = renderer->stats();
          printMemory("frame " + std::to_string(n) + " (" + std::to_string(now.meshUploads) +
                      " uploads, " + std::to_string(now.textureUploads) + " textures)");
        }
        lastResident = std::max(lastResident, resident);
        if (n % 600 == 0) printCpuMeshes(run.engine());
      }
      const cb::RenderStats& s = renderer->stats();
      FrameRecord r{(now() - t0) * 1000.0,
                    s.drawCalls,
                    s.instancedDrawCalls,
                    static_cast<double>(s.triangles),
                    (issued - t0) * 1000.0 - s.submitMs,
                    s.submitMs,
                    (finished - issued) * 1000.0};
      meshMb = static_cast<double>(s.meshBytes) / 1e6;
      if (n < 180) start.frames.push_back(r);
      else if (isDriving) driving.frames.push_back(r);
      if (n >= 180 && isDriving && ++drivenFrames % 200 == 0 && !peakBeforeSamples)
        peakBeforeSamples = cb::readPeakResidentMb().value_or(0);
      if (n >= 180 && isDriving && drivenFrames % 200 == 0 &&
          static_cast<long>(drawnMs.size()) < args.samples * 5) {
        // The same frame drawn again, then its triangles in one raw call, taking turns.
        glm::mat4 viewProjection;
        cb::Mesh all = renderer->bakeLastView(&viewProjection);
        sampleTriangles.push_back(static_cast<double>(all.triangleCount()));
        RawDraw raw;
        if (!raw.setUp(all)) return true;
        for (int k = 0; k < 5; ++k) {
          double a = now();
          renderer->draw();
          glFinish();
          double b = now();
          raw.draw(viewProjection, run.platform().screenSize());
          glFinish();
          drawnMs.push_back((b - a) * 1000.0);
          rawMs.push_back((now() - b) * 1000.0);
        }
      }
      return true;
    });
    if (!ok) {
      std::fprintf(stderr, "the gameplay scene did not load\n");
      return 1;
    }
  }
  int drawnPeak = cb::readPeakResidentMb().value_or(0);
  const int headless = headlessRun.result();
  std::filesystem::remove_all(base);

  // ms = step + submit + finish: the game's own step (behaviours, physics, UI), issuing the
  // frame's GL calls (the driver's vertex work runs in them), waiting for the rasteriser to finish.
  std::printf("%-14s %7s %8s %9s %8s %9s %10s %7s %7s %7s\n", "phase", "frames", "fps", "ms",
              "calls", "instanced", "triangles", "step", "submit", "finish");
  start.print("level start");
  driving.print("driving");
  double d = median(drawnMs), r = median(rawMs);
  std::printf("frame drawn again %.1f ms, its %.0f triangles in one raw call %.1f ms: %.2fx\n", d,
              median(sampleTriangles), r, r > 0 ? d / r : 0.0);
  // The samples' baked copies add to the drawn peak; the figure before them is the game's own.
  std::printf(
      "peak memory drawn %d MB (before the samples above; %d MB at the end), headless %d "
      "MB: %.2fx\n",
      peakBeforeSamples, drawnPeak, headless,
      headless > 0 ? static_cast<double>(peakBeforeSamples) / headless : 0.0);
  std::printf("vertex and index buffers held at the end %.1f MB\n", meshMb);
  return 0;
}
