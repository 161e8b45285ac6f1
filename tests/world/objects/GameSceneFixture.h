#pragma once
// The game's own physics scene with the game objects plugged in, a working
// folder of its own for the files a test writes, and the log lines the
// world's readers wrote.
#include "foundation/CXmlCache.h"
#include "foundation/DiagnosticLog.h"
#include "render/models/CSkinMeshManager.h"
#include "support/TestPaths.h"
#include "world/levels/CMaterialManager.h"
#include "world/objects/CCommandQueue.h"
#include "world/objects/PhysicsConnection.h"
#include "world/physics/ActorHelpers.h"
#include "world/physics/PhysicsHooks.h"
#include "world/physics/PhysicsScene.h"

#include <gtest/gtest.h>
#include <tinyxml.h>

#include <filesystem>
#include <string>
#include <vector>

class GameSceneTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        logLines().clear();
        previousSink = SetDiagnosticLogSink([](std::string_view line) { logLines().emplace_back(line); });
        previousFolder = std::filesystem::current_path();
        std::filesystem::current_path(folder.Path());
        ASSERT_EQ(CreatePhysicsSDK(), S_OK);
        ConnectGameObjectsToPhysics();
        ASSERT_EQ(InitPhysicsScene(), 0);
        g_commandQueue.Reset();
    }
    void TearDown() override
    {
        ClearSceneAndCommands();
        DestroyPhysics();
        g_physicsObjectHooks = PhysicsObjectHooks();
        g_physicsWorldHooks = PhysicsWorldHooks();
        g_materialManager.Clear();
        g_xmlCache.Clear();
        // Models a test read from its own folder are not another test's.
        g_skinMeshManager.Clear();
        g_selectedActors.clear();
        std::filesystem::current_path(previousFolder);
        SetDiagnosticLogSink(previousSink);
    }

    static std::vector<std::string>& logLines()
    {
        static std::vector<std::string> lines;
        return lines;
    }
    // Writes a file under the test's folder (relative names, as data files give them).
    void Write(const std::string& name, const std::string& text) { qvxtest::WriteFile(folder / name, text); }
    // Registers materials from the text of a Materials element.
    static void AddMaterials(const char* xml)
    {
        TiXmlDocument document;
        document.Parse(xml);
        ASSERT_NE(document.RootElement(), nullptr);
        g_materialManager.ReadMaterials(document.RootElement());
    }
    NxU32 ActorCount() const { return g_NxScene->getNbActors(); }

    qvxtest::TempDir folder;
    std::filesystem::path previousFolder;
    DiagnosticLogSink previousSink = nullptr;
};
