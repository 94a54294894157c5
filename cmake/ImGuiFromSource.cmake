# Dear ImGui 1.86 for the WebAssembly build, built from Debian's source
# package (the same release the desktop links as libimgui-dev), fetched into
# the build folder when it is configured (scripts/debian-source.sh). Its
# OpenGL 3 renderer is built for OpenGL ES 3.0, which WebGL 2 is; the GL
# functions it calls stay undefined here and become the module's imports.
# Debian's own build points ImGui at the system's stb; here ImGui compiles
# the copies of stb's font rasteriser and rectangle packer its package ships.
set(BUSLINE_IMGUI_VERSION 1.86+ds-1)

execute_process(COMMAND bash ${PROJECT_SOURCE_DIR}/scripts/debian-source.sh imgui
                        ${BUSLINE_IMGUI_VERSION} ${BUSLINE_THIRD_PARTY}
                RESULT_VARIABLE fetched)
if(NOT fetched EQUAL 0)
  message(FATAL_ERROR "Could not fetch Debian's source package of Dear ImGui ${BUSLINE_IMGUI_VERSION}")
endif()

set(imgui_src ${BUSLINE_THIRD_PARTY}/imgui)
add_library(busline_imgui STATIC ${imgui_src}/imgui.cpp ${imgui_src}/imgui_draw.cpp
            ${imgui_src}/imgui_tables.cpp ${imgui_src}/imgui_widgets.cpp
            ${imgui_src}/backends/imgui_impl_opengl3.cpp)
target_include_directories(busline_imgui SYSTEM PUBLIC ${imgui_src} ${imgui_src}/backends)
target_compile_definitions(busline_imgui PUBLIC IMGUI_IMPL_OPENGL_ES3)
# Their code, their warnings, as with Bullet.
target_compile_options(busline_imgui PRIVATE -w)
