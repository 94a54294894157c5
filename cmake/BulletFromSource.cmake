# Bullet 3.24 built from Debian's source package, the same sources and flags
# for the desktop and the WebAssembly build, so that both step a world to the
# same bits. The package is fetched into the build folder when it is
# configured (scripts/debian-source.sh). Bullet's transcendental functions
# resolve to the game's own (src/platform/maths), as every other caller's do.
set(BUSLINE_BULLET_VERSION 3.24+dfsg-2)
set(BUSLINE_THIRD_PARTY ${PROJECT_BINARY_DIR}/third_party)

execute_process(COMMAND bash ${PROJECT_SOURCE_DIR}/scripts/debian-source.sh bullet
                        ${BUSLINE_BULLET_VERSION} ${BUSLINE_THIRD_PARTY}
                RESULT_VARIABLE fetched)
if(NOT fetched EQUAL 0)
  message(FATAL_ERROR "Could not fetch Debian's source package of Bullet ${BUSLINE_BULLET_VERSION}")
endif()

set(bullet_src ${BUSLINE_THIRD_PARTY}/bullet/src)
add_library(busline_bullet_sources STATIC ${bullet_src}/btLinearMathAll.cpp
            ${bullet_src}/btBulletCollisionAll.cpp ${bullet_src}/btBulletDynamicsAll.cpp)
target_include_directories(busline_bullet_sources SYSTEM PUBLIC ${bullet_src})
# Their code, their warnings: -w keeps our build's output to our own; the
# sanitizers check our code, as they did when Bullet came prebuilt.
target_compile_options(busline_bullet_sources PRIVATE -w -fno-sanitize=all)
set(BULLET_INCLUDE_DIRS ${bullet_src})
set(BULLET_LIBRARIES busline_bullet_sources)
