#pragma once
// A sound manager over the pull device, in a fresh data root of its own:
// tests write the lists and sound files, play, and inspect the mixed frames.
#include "DemoAudio.h"
#include "platform/audio/AudioTestSupport.h"
#include "platform/runtime/Random.h"
#include "sound/CSoundManager.h"
#include "support/TestPaths.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <memory>

namespace qvxtest {

class SoundManagerTest : public ::testing::Test {
protected:
    static DWORD s_now;
    static DWORD Now() { return s_now; }

    void SetUp() override
    {
        m_previous = std::filesystem::current_path();
        std::filesystem::current_path(m_root.Path());
        ASSERT_TRUE(BASS_InitPull(44100));
        BASS_SetConfig(BASS_CONFIG_GVOL_SAMPLE, 100);
        BASS_SetConfig(BASS_CONFIG_GVOL_STREAM, 100);
        BASS_SetConfig(BASS_CONFIG_GVOL_MUSIC, 100);
        BASS_SetConfig(BASS_CONFIG_NET_TIMEOUT, 2000);
        s_now = 100000;
        g_soundHooks.frameTime = &Now;
        qvx_srand(7);
        m_manager = std::make_unique<CSoundManager>();
        // The library is already up on the pull device, so Init reports the
        // fallback; the manager still owns it and frees it at shutdown.
        m_manager->Init(nullptr);
    }

    void TearDown() override
    {
        m_manager.reset();
        g_soundHooks.frameTime = nullptr;
        std::filesystem::current_path(m_previous);
    }

    void Write(const std::string& relative, const std::string& bytes) { WriteFile(m_root / relative, bytes); }
    void WriteSound(const std::string& name, float level, int frames, int rate = 44100)
    {
        Write("Data/Sounds/" + name, qvx::demoaudio::EncodeWav(qvx::demoaudio::Constant(level, frames, rate, 1)));
    }
    HRESULT LoadList(const std::string& xml)
    {
        Write("Data/xml/list.xml", xml);
        return m_manager->LoadFile("Data/xml/list.xml");
    }

    // Mixes until the sync thread has delivered what the mix raised.
    static std::vector<float> MixAndSync(int ms)
    {
        auto mix = Mix(ms);
        BASS_WaitSyncsIdle(std::chrono::seconds(2));
        return mix;
    }

    TempDir m_root;
    std::filesystem::path m_previous;
    std::unique_ptr<CSoundManager> m_manager;
};

} // namespace qvxtest
