# The editor: its logic without Qt, its windows and the zel program.
find_package(Qt6 REQUIRED COMPONENTS Widgets Network)

# The built-in samples font (tools/samples/make_samples_font.py) as bytes.
set(ZEL_SAMPLES_FONT ${CMAKE_CURRENT_SOURCE_DIR}/resources/BuiltInSamples.ttf)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${ZEL_SAMPLES_FONT})
file(READ ${ZEL_SAMPLES_FONT} ZEL_SAMPLES_FONT_HEX HEX)
string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," ZEL_SAMPLES_FONT_BYTES "${ZEL_SAMPLES_FONT_HEX}")
set(ZEL_SAMPLES_FONT_NAME "resources/BuiltInSamples.ttf")
configure_file(core/BuiltInSamplesFont.cpp.in ${CMAKE_CURRENT_BINARY_DIR}/BuiltInSamplesFont.cpp @ONLY)

add_library(zelappcore STATIC
  core/MenuState.cpp
  core/WindowRules.cpp
  core/GlyphGrid.cpp
  core/ResourceData.cpp
  core/CompositeRules.cpp
  core/FontInstall.cpp
  core/SamplesGrid.cpp
  ${CMAKE_CURRENT_BINARY_DIR}/BuiltInSamplesFont.cpp
  core/PreviewGeometry.cpp
  core/CharacterMapping.cpp
  core/PlatformNaming.cpp
  core/GlyphNaming.cpp
  core/FontChanges.cpp
  core/ProductNews.cpp
  core/RichTextReader.cpp
  core/PrintLayout.cpp
  core/WorkerCrew.cpp)
target_include_directories(zelappcore PUBLIC ${CMAKE_CURRENT_SOURCE_DIR}/core)
find_package(Threads REQUIRED)
target_link_libraries(zelappcore PUBLIC zeleditor zelmodel Threads::Threads)

# The printed glyph overview on any paged device (a printer or a PDF
# writer): the program and zelview draw their pages with it.
add_library(zelprintpages STATIC GlyphPagePainter.cpp)
target_include_directories(zelprintpages PUBLIC ${CMAKE_CURRENT_SOURCE_DIR})
target_link_libraries(zelprintpages PUBLIC zelappcore zelmodel zelqtcanvas Qt6::Gui)

if(BUILD_TESTING)
  project_add_gtest(zelappcore_test
    SOURCES core/tests/MenuStateTest.cpp core/tests/WindowRulesTest.cpp
            core/tests/GlyphGridTest.cpp core/tests/ResourceDataTest.cpp core/tests/CompositeRulesTest.cpp
            core/tests/FontInstallTest.cpp core/tests/SamplesGridTest.cpp core/tests/BuiltInSamplesFontTest.cpp
            core/tests/ProductNewsTest.cpp core/tests/RichTextReaderTest.cpp
            core/tests/PrintLayoutTest.cpp core/tests/WorkerCrewTest.cpp
    LIBS zelappcore zel_testsupport common_test_support)
  project_add_gtest(zeltabledialogs_core_test
    SOURCES core/tests/CharacterMappingTest.cpp core/tests/PlatformNamingTest.cpp core/tests/GlyphNamingTest.cpp
    LIBS zelappcore)
endif()

if(EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/windows.cmake)
  include(${CMAKE_CURRENT_SOURCE_DIR}/windows.cmake)
endif()
