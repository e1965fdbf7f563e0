#include "bench/hosts/TourScript.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <utility>

namespace hostbench {

namespace {

// Appends commands and counts the frames each takes, as the driver does.
class ScriptWriter {
public:
    void line(const std::string& text, int frames = 0) {
        _script.text += text + "\n";
        _script.frames += frames;
    }
    void wait(double seconds) {
        char text[32];
        std::snprintf(text, sizeof text, "wait %.4g", seconds);
        line(text, static_cast<int>(std::lround(seconds * 60)));
    }
    void frames(int n) { line("frames " + std::to_string(n), n); }
    void tap(const std::string& where) { line("tap " + where, 2); }
    void key(const std::string& name) { line("key " + name, 1); }
    void hold(const std::string& where, double seconds) {
        char text[64];
        std::snprintf(text, sizeof text, "hold %s %.4g", where.c_str(), seconds);
        line(text, static_cast<int>(std::lround(seconds * 60)) + 1);
    }
    void drag(int x1, int y1, int x2, int y2, double seconds) {
        char text[96];
        std::snprintf(text, sizeof text, "drag %d %d %d %d %.4g", x1, y1, x2, y2, seconds);
        line(text, std::max(1, static_cast<int>(std::lround(seconds * 60))) + 1);
    }
    void append(const ScriptWriter& other) {
        _script.text += other._script.text;
        _script.frames += other._script.frames;
    }
    int framesSoFar() const { return _script.frames; }
    TourScript take() { return std::move(_script); }

private:
    TourScript _script;
};

void launch(ScriptWriter& w) {
    w.line("seed 7");
    w.line("launch");
}

// From a title just opened (its opening starting) into a built street.
void titleToStreet(ScriptWriter& w) {
    w.wait(1.6);
    w.key("back");  // the title only asks the host for its alert
    w.tap("120 140");
    w.wait(2);
    w.drag(100, 500, 600, 520, 0.5);
    w.wait(3);  // the opening has turned the start button in
    w.tap("@//%button1_2_start.png");
    w.wait(0.7);
    w.line("expect state room == SelectScene");
}

// The street's ads, some input, the banner, a trip to the background, and back to the title.
void streetToTitle(ScriptWriter& w, int cycle) {
    w.wait(1.1);
    w.line("banner");
    w.frames(1);
    w.tap("384 512");
    w.wait(0.5);
    w.hold("200 300", 0.4);
    w.tap("600 700");
    w.drag(700, 400, 100, 420, 0.6);
    if (cycle % 4 == 3) {
        w.line("background");
        w.wait(1);
        w.line("foreground");
    }
    w.wait(1);
    w.key("back");
    w.frames(2);
    w.line("expect state director.scene == StartScene");
}

}  // namespace

TourScript launchToStreetScript() {
    ScriptWriter w;
    launch(w);
    w.wait(1.6);  // the logo
    w.wait(6);    // the opening plays until the start button has turned in
    w.tap("@//%button1_2_start.png");
    w.wait(0.7);
    w.line("expect state room == SelectScene");
    return w.take();
}

TourScript tourScript(double seconds) {
    const int total = static_cast<int>(std::lround(seconds * 60));
    ScriptWriter w;
    launch(w);
    w.wait(1.5);  // the logo; the first title opens on the next frame
    w.frames(1);
    for (int cycle = 0;; ++cycle) {
        ScriptWriter next;
        titleToStreet(next);
        streetToTitle(next, cycle);
        if (w.framesSoFar() + next.framesSoFar() > total) break;
        w.append(next);
    }
    w.frames(std::max(0, total - w.framesSoFar()));
    w.line("expect state director.scene == StartScene");
    return w.take();
}

TourScript idleTitleScript(double seconds) {
    ScriptWriter w;
    launch(w);
    w.wait(seconds);
    w.line("expect state director.scene == StartScene");
    return w.take();
}

}  // namespace hostbench
