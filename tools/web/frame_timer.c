// Frame times of the desktop game as shipped, for the browser/desktop comparison of
// tools/web/bench_web.sh: loaded with LD_PRELOAD into ./tetherfling, it times each
// frame from one SDL_GL_SwapWindow to the next and takes out the time the frame
// pacer sleeps in SDL_Delay (the game holds 60 frames a second; the browser's frames
// are timed without pacing), so a figure is the frame's own work: events, update,
// render and the swap (glFinish first, so the GL driver's work counts too, as in the
// browser, where the step is followed by gl.finish()).
//
// At exit it writes one line to $TF_FRAME_TIMES (or standard error):
//   frames N median_ms M mean_ms A
// over the frames after the first TF_FRAME_SKIP (default 60: start-up and warm-up).
#define _GNU_SOURCE
#include <dlfcn.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <time.h>

typedef struct SDL_Window SDL_Window;

static double now_ms(void)
{
    struct timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return ts.tv_sec * 1e3 + ts.tv_nsec / 1e6;
}

enum { kMaxFrames = 1 << 20 };
static float* times;
static int count;
static double last_swap = -1;
static double slept;  // in SDL_Delay since the last swap

void SDL_Delay(uint32_t ms)
{
    static void (*real)(uint32_t);
    if (!real) real = (void (*)(uint32_t))dlsym(RTLD_NEXT, "SDL_Delay");
    const double t = now_ms();
    real(ms);
    slept += now_ms() - t;
}

void SDL_GL_SwapWindow(SDL_Window* window)
{
    static void (*real)(SDL_Window*);
    static void (*finish)(void);
    if (!real) real = (void (*)(SDL_Window*))dlsym(RTLD_NEXT, "SDL_GL_SwapWindow");
    if (!finish) finish = (void (*)(void))dlsym(RTLD_DEFAULT, "glFinish");
    if (finish) finish();
    real(window);
    const double t = now_ms();
    if (last_swap >= 0) {
        if (!times) times = malloc(sizeof(float) * kMaxFrames);
        if (times && count < kMaxFrames) times[count++] = (float)(t - last_swap - slept);
    }
    last_swap = t;
    slept = 0;
}

static int by_value(const void* a, const void* b)
{
    const float x = *(const float*)a;
    const float y = *(const float*)b;
    return (x > y) - (x < y);
}

__attribute__((destructor)) static void report(void)
{
    if (count == 0) return;  // not the game (a helper process the preload reached)
    const char* skip_env = getenv("TF_FRAME_SKIP");
    const int skip = skip_env ? atoi(skip_env) : 60;
    const char* path = getenv("TF_FRAME_TIMES");
    FILE* out = path ? fopen(path, "w") : stderr;
    if (!out) return;
    const int n = count > skip ? count - skip : 0;
    if (n == 0) {
        fprintf(out, "frames 0 median_ms 0 mean_ms 0\n");
    } else {
        float* t = times + skip;
        double sum = 0;
        for (int i = 0; i < n; ++i) sum += t[i];
        qsort(t, (size_t)n, sizeof(float), by_value);
        const double median = n % 2 ? t[n / 2] : (t[n / 2 - 1] + t[n / 2]) / 2.0;
        fprintf(out, "frames %d median_ms %.3f mean_ms %.3f\n", n, median, sum / n);
    }
    if (out != stderr) fclose(out);
}
