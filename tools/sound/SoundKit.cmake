# The demo-audio generators and the loopback HTTP server, shared by the sound
# tests, the sound benchmarks and the demo-data tool.
if(NOT TARGET qvx_sound_kit)
  add_library(qvx_sound_kit STATIC ${PROJECT_SOURCE_DIR}/tools/sound/DemoAudio.cpp
                                   ${PROJECT_SOURCE_DIR}/tools/sound/LoopbackHttpServer.cpp)
  target_include_directories(qvx_sound_kit PUBLIC ${PROJECT_SOURCE_DIR}/tools/sound)
  target_link_libraries(qvx_sound_kit PUBLIC PkgConfig::SNDFILE Threads::Threads)
endif()
