# Resource data compiled into a program: a C++ source defining
# `common::ByteView FUNCTION()` (namespace zel, declared in HEADER) that gives
# the stored form of FILE: a length byte, the banner, then FILE's bytes.
# ReadResourcePayload (zel/model/ResourceData.h) reads it; the banner is the
# one its writer writes (ResourceData's tests check that they agree).
set(ZEL_RESOURCE_BANNER "Resource data component 1.0 by Quenby Software")
set(ZEL_RESOURCE_TEMPLATE ${CMAKE_CURRENT_LIST_DIR}/EmbeddedResource.cpp.in)

function(zel_embed_resource file function header out)
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${file})
  file(READ ${file} payload HEX)
  string(HEX "${ZEL_RESOURCE_BANNER}" banner)
  string(LENGTH "${ZEL_RESOURCE_BANNER}" bannerLength)
  math(EXPR bannerLength "${bannerLength}" OUTPUT_FORMAT HEXADECIMAL)
  string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${banner}${payload}")
  set(ZEL_RESOURCE_BYTES "${bannerLength},${bytes}")
  file(RELATIVE_PATH ZEL_RESOURCE_NAME ${PROJECT_SOURCE_DIR} ${file})
  set(ZEL_RESOURCE_FUNCTION ${function})
  set(ZEL_RESOURCE_HEADER ${header})
  configure_file(${ZEL_RESOURCE_TEMPLATE} ${out} @ONLY)
endfunction()
