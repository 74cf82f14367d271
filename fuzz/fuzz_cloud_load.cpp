// A saved game file of any bytes, read by the local games service and applied
// by the cloud save's Load: the record lands whole through one batch write, or
// it is refused, the store untouched and the load error shown. A file that is
// no record is not written over by a save either.
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "FuzzCheck.h"
#include "FuzzStores.h"
#include "menu/GPG_CloudSaveSystem.h"
#include "persistence/SaveRecord.h"
#include "platform/LocalGamesService.h"

namespace {

using namespace ulvaro;
namespace fs = std::filesystem;

struct CountingLoader final : SceneLoader {
    int loads = 0;
    void LoadScene(int) override { ++loads; }
    void LoadSceneAsync(int) override { ++loads; }
};

// A cloud folder of its own for each input: libFuzzer leaves without running
// exit handlers, so nothing may outlive the input.
struct CloudFolder {
    fs::path path;
    CloudFolder() {
        const char* tmp = std::getenv("TMPDIR");
        std::string pattern = (fs::path(tmp && *tmp ? tmp : "/tmp") / "ulvaro-fuzz-cloud-XXXXXX").string();
        if (!::mkdtemp(pattern.data())) std::abort();
        path = pattern;
    }
    ~CloudFolder() {
        std::error_code ec;
        fs::remove_all(path, ec);
    }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const CloudFolder cloudFolder;
    {
        std::ofstream out(cloudFolder.path / (std::string(GPG_CloudSaveSystem::m_saveName) + ".sav"),
                          std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
        FUZZ_CHECK(out.good());
    }
    const std::string text(reinterpret_cast<const char*>(data), size);

    fuzz::BatchOnlyStore store;
    const auto before = store.all();
    Scheduler scheduler;
    SeededRandom random(1);
    NullSink sink;
    Log log(sink);
    CountingLoader loader;
    LocalGamesService games(cloudFolder.path, &log);
    games.activate(ClientConfig{true, false});
    games.authenticate(nullptr);
    Services services{scheduler, random, log, store, &loader, nullptr, &games};
    SceneObject noSave("NoSave"), mySave("mySave"), errorLoad("ErrorLoad");
    for (SceneObject* o : {&noSave, &mySave, &errorLoad}) o->SetActive(false);  // hidden as the menu starts
    GPG_CloudSaveSystem cloud(services);
    cloud.NoSave = &noSave;
    cloud.mySave = &mySave;
    cloud.ErrorLoad = &errorLoad;

    cloud.Prepare();
    for (int i = 0; i < 8 && games.pending() > 0; ++i) games.deliver();
    FUZZ_CHECK(games.pending() == 0);
    FUZZ_CHECK(store.batches() == 0);  // reading never writes the store
    cloud.ShowSave();
    cloud.Load();

    std::string why;
    const bool whole = size <= LocalGamesService::kMaxBytes && record::parse(text, why).has_value();
    if (!whole) {
        FUZZ_CHECK(cloud.record().empty());
        FUZZ_CHECK(noSave.activeSelf() && !mySave.activeSelf());
        FUZZ_CHECK(errorLoad.activeSelf());
        FUZZ_CHECK(loader.loads == 0);
        FUZZ_CHECK(store.batches() == 0);
        FUZZ_CHECK(store.all() == before);
        // Only an empty saved game, which holds nothing, may be written over unasked.
        FUZZ_CHECK(cloud.unreadable().empty() == (size == 0));
        cloud.Test_Save();
        for (int i = 0; i < 8 && games.pending() > 0; ++i) games.deliver();
        if (size > 0) {
            std::ifstream in(cloudFolder.path / (std::string(GPG_CloudSaveSystem::m_saveName) + ".sav"),
                             std::ios::binary);
            FUZZ_CHECK(std::string(std::istreambuf_iterator<char>(in), {}) == text);
        }
        return 0;
    }
    FUZZ_CHECK(cloud.record() == text);
    FUZZ_CHECK(mySave.activeSelf() && !errorLoad.activeSelf());
    FUZZ_CHECK(loader.loads == 1);
    FUZZ_CHECK(store.batches() == 1);
    MemoryStore expected;
    for (const auto& [key, value] : before) expected.writeAll({{key, value}});
    FUZZ_CHECK(record::apply(text, expected, log));
    FUZZ_CHECK(store.all() == expected.all());
    return 0;
}
