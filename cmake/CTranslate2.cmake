# The speech recogniser's engine: CTranslate2 4.8.1 as scripts/speech-engine installs it from
# its wheel, with the public headers of the same version kept in third_party/. Its C++
# interface has no stable binary form across versions, so the version is pinned on both sides.

set(HARKWELL_CTRANSLATE2_DIR /usr/local/lib/harkwell/ctranslate2-4.8.1 CACHE PATH
  "Folder holding libctranslate2 4.8.1 and the libgomp it was built with")
find_library(HARKWELL_CTRANSLATE2_LIBRARY NAMES ctranslate2 PATHS ${HARKWELL_CTRANSLATE2_DIR} NO_DEFAULT_PATH)
if(NOT HARKWELL_CTRANSLATE2_LIBRARY)
  message(FATAL_ERROR "libctranslate2 4.8.1 not found in ${HARKWELL_CTRANSLATE2_DIR}: run scripts/setup")
endif()

add_library(ctranslate2 SHARED IMPORTED GLOBAL)
set_target_properties(ctranslate2 PROPERTIES
  IMPORTED_LOCATION ${HARKWELL_CTRANSLATE2_LIBRARY}
  INTERFACE_SYSTEM_INCLUDE_DIRECTORIES ${CMAKE_SOURCE_DIR}/third_party/ctranslate2/include
  INTERFACE_INCLUDE_DIRECTORIES ${CMAKE_SOURCE_DIR}/third_party/ctranslate2/include)
# The library finds its own libgomp only through the rpath of the program that loads it: an
# old-style rpath, which the loader also applies to the libraries' own dependencies.
target_link_options(ctranslate2 INTERFACE "LINKER:--disable-new-dtags" "LINKER:-rpath,${HARKWELL_CTRANSLATE2_DIR}")
