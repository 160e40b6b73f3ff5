# Android: the targets the desktop build gets from pkg-config and find_package, made from the
# libraries android/app/jni builds from source (SDL2 and its companions, box2d, sqlite) and from
# prebuilt curl and OpenSSL under ${RR_DEPS_DIR}/prebuilt/${ANDROID_ABI} (docs/ANDROID.md).
set(RR_PREBUILT "${RR_DEPS_DIR}/prebuilt/${ANDROID_ABI}")

function(rr_interface name)
  add_library(${name} INTERFACE IMPORTED GLOBAL)
  target_link_libraries(${name} INTERFACE ${ARGN})
endfunction()

rr_interface(PkgConfig::SDL2 SDL2::SDL2 SDL2_image::SDL2_image SDL2_ttf::SDL2_ttf SDL2_mixer::SDL2_mixer)
rr_interface(PkgConfig::SQLITE3 sqlite3)
rr_interface(PkgConfig::UTF8PROC utf8proc)
rr_interface(CURL::libcurl ${RR_PREBUILT}/lib/libcurl.a)
rr_interface(OpenSSL::Crypto ${RR_PREBUILT}/lib/libcrypto.a)
rr_interface(OpenSSL::SSL ${RR_PREBUILT}/lib/libssl.a)
rr_interface(nlohmann_json::nlohmann_json)
target_include_directories(nlohmann_json::nlohmann_json INTERFACE ${RR_DEPS_DIR}/json/include)
foreach(lib CURL::libcurl OpenSSL::Crypto)
  target_include_directories(${lib} INTERFACE ${RR_PREBUILT}/include)
endforeach()
if(NOT TARGET box2d::box2d)
  rr_interface(box2d::box2d box2d)
endif()
find_package(Threads REQUIRED)
