// The one way the game plays music and effects. Keeps a registry of running loop effects
// by file name so a room can stop exactly the loop it started without tracking sound ids.
// Muting is the menu's job (it sets the audio engine's volumes).
#pragma once

#include <string>
#include <vector>

class GameSoundManager {
public:
    static GameSoundManager* getInstance();

    void playBgSound(const char* name);
    void playEffect(const char* name);
    // Starts name looping unless a loop of that name is registered.
    void playLoopEffect(const char* name);
    // Stops the first registered loop of that name; unknown names change nothing.
    void stopLoopEffect(const char* name);
    // Stops every effect, looping or not, and empties the registry.
    void stopAllEffect();

    void DidEnterBackground();
    void WillEnterForeground();

    // Registered loops in start order (names and the audio engine's ids stay parallel).
    const std::vector<std::string>& getLoopNames() const { return loopNames_; }
    const std::vector<unsigned>& getLoopIds() const { return loopIds_; }

private:
    GameSoundManager() = default;

    std::vector<std::string> loopNames_;
    std::vector<unsigned> loopIds_;
};
