# Every third-party library, found once. Only src/platform links the platform
# libraries (SDL2, GL, Bullet, audio, curl); the game's own dependencies
# (TinyXML, libmcrypt, FreeType, libpng, libjpeg, zlib) may be linked where used.
find_package(PkgConfig REQUIRED)
find_package(Threads REQUIRED)

find_package(SDL2 REQUIRED CONFIG)
set(OpenGL_GL_PREFERENCE GLVND)
find_package(OpenGL REQUIRED COMPONENTS OpenGL EGL)
pkg_check_modules(BULLET REQUIRED IMPORTED_TARGET bullet)
pkg_check_modules(TINYXML REQUIRED IMPORTED_TARGET tinyxml)
pkg_check_modules(OPENMPT REQUIRED IMPORTED_TARGET libopenmpt)
pkg_check_modules(SNDFILE REQUIRED IMPORTED_TARGET sndfile)
pkg_check_modules(MPG123 REQUIRED IMPORTED_TARGET libmpg123)
find_package(CURL REQUIRED)
find_package(Freetype REQUIRED)
find_package(Fontconfig REQUIRED)
find_package(PNG REQUIRED)
find_package(JPEG REQUIRED)
find_package(ZLIB REQUIRED)

# libmcrypt ships neither a pkg-config file nor a CMake config.
find_path(MCRYPT_INCLUDE_DIR mcrypt.h REQUIRED)
find_library(MCRYPT_LIBRARY mcrypt REQUIRED)
add_library(qvx_mcrypt INTERFACE)
target_include_directories(qvx_mcrypt SYSTEM INTERFACE ${MCRYPT_INCLUDE_DIR})
target_link_libraries(qvx_mcrypt INTERFACE ${MCRYPT_LIBRARY})

if(NOT QVX_FUZZ)
  if(QVX_TESTS)
    find_package(GTest REQUIRED)
  endif()
  if(QVX_BENCH)
    find_package(benchmark REQUIRED)
  endif()
endif()
