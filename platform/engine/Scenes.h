// Scenes by build index and by name. One scene is loaded at a time; root nodes marked
// DontDestroyOnLoad survive a load. A load takes effect at the end of the frame; a background
// load spreads over several frames and reports progress.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace sf {

class Context;

using SceneBuilder = std::function<void(Context&)>;

// Progress of a background load; the scene is swapped in when progress reaches 0.9 and
// allowSceneActivation is true, after which isDone is set.
struct AsyncLoad {
    float progress = 0;
    bool isDone = false;
    bool allowSceneActivation = true;
};

class Scenes {
public:
    explicit Scenes(Context& context) : context_(context) {}

    static void RegisterGlobal(int buildIndex, const std::string& name, SceneBuilder builder);
    // A scene addressed by name only (match maps); buildIndex -1.
    static void RegisterGlobalByName(const std::string& name, SceneBuilder builder);
    void Register(int buildIndex, const std::string& name, SceneBuilder builder);
    bool Has(const std::string& name) const;
    bool Has(int buildIndex) const;

    // Queued: the swap happens at the end of this frame. False for an unknown scene (logged).
    bool Load(int buildIndex);
    bool Load(const std::string& name);
    std::shared_ptr<AsyncLoad> LoadAsync(int buildIndex);
    std::shared_ptr<AsyncLoad> LoadAsync(const std::string& name);

    int activeIndex() const { return activeIndex_; }
    const std::string& activeName() const { return activeName_; }
    // Called after each load with the new scene's name and index.
    void OnLoaded(std::function<void(const std::string&, int)> fn) {
        loaded_.push_back(std::move(fn));
    }

    // Frame phase (called by the Runner at the end of a frame).
    void EndFrame();
    // Builds a scene at once, outside the frame (start-up and tests).
    bool LoadNow(const std::string& name);
    bool LoadNow(int buildIndex);

private:
    struct Entry {
        int index;
        std::string name;
        SceneBuilder builder;
    };
    static std::vector<Entry>& Global();
    const Entry* Find(int index) const;
    const Entry* Find(const std::string& name) const;
    void Swap(const Entry& entry);

    Context& context_;
    std::vector<Entry> local_;
    std::optional<Entry> pending_;
    std::shared_ptr<AsyncLoad> pendingAsync_;
    int asyncFrames_ = 0;
    int activeIndex_ = -1;
    std::string activeName_;
    std::vector<std::function<void(const std::string&, int)>> loaded_;
};

}  // namespace sf
