# The browser build's page in build/web: index.js, index.wasm and index.data (the content
# folder and the font) from the linker, then index.html, the manifest, the service worker and
# the icons from web/.

set(FT_WEB_OUTPUT "${PROJECT_SOURCE_DIR}/build/web" CACHE PATH "Where the page is written")

# The same font the desktop build reads, at the same path inside the page's file system.
find_file(FT_WEB_FONT DejaVuSans.ttf PATHS /usr/share/fonts/truetype/dejavu NO_DEFAULT_PATH
          NO_CMAKE_FIND_ROOT_PATH REQUIRED)

add_executable(firetruck-web ${PROJECT_SOURCE_DIR}/web/main.cpp ${PROJECT_SOURCE_DIR}/web/PageAutopilot.cpp)
target_link_libraries(firetruck-web PRIVATE ft_app ft_web)
target_link_options(firetruck-web PRIVATE
  "--preload-file=${PROJECT_SOURCE_DIR}/content@/content"
  "--preload-file=${FT_WEB_FONT}@${FT_WEB_FONT}"
  "--js-library=${PROJECT_SOURCE_DIR}/web/library.js"
  -lidbfs.js
  -sENVIRONMENT=web
  -sALLOW_MEMORY_GROWTH=1
  "-sEXPORTED_RUNTIME_METHODS=['ccall']"
  # What the page calls; named so the linker keeps them though no C++ code calls them.
  "-sEXPORTED_FUNCTIONS=['_main','_ft_web_back','_ft_web_storage_mounted','_ft_web_storage_saved',\
'_ft_web_tilt','_ft_web_frame_count','_ft_web_steering','_ft_web_result','_ft_web_pref',\
'_ft_web_saving']")
set_target_properties(firetruck-web PROPERTIES
  OUTPUT_NAME index
  SUFFIX .js
  RUNTIME_OUTPUT_DIRECTORY "${FT_WEB_OUTPUT}"
  LINK_DEPENDS "${PROJECT_SOURCE_DIR}/web/library.js")
# The page's own files are written after the link, so a change to one relinks too.
foreach(f web/index.html web/manifest.webmanifest web/sw.js scripts/web-icons cmake/web/Site.cmake)
  set_property(TARGET firetruck-web APPEND PROPERTY LINK_DEPENDS ${PROJECT_SOURCE_DIR}/${f})
endforeach()
# A changed scene file must reach the page's data file too.
file(GLOB_RECURSE ft_web_content CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/content/*)
set_property(TARGET firetruck-web APPEND PROPERTY LINK_DEPENDS ${ft_web_content})

find_package(Python3 REQUIRED COMPONENTS Interpreter)
add_custom_command(TARGET firetruck-web POST_BUILD
  COMMAND Python3::Interpreter ${PROJECT_SOURCE_DIR}/scripts/web-icons ${FT_WEB_OUTPUT}/icons
  COMMAND ${CMAKE_COMMAND} -DWEB=${PROJECT_SOURCE_DIR}/web -DOUT=${FT_WEB_OUTPUT}
          -P ${PROJECT_SOURCE_DIR}/cmake/web/Site.cmake
  COMMENT "Writing the page, its icons and its service worker"
  VERBATIM)
