#!/usr/bin/env bash
# Cross-builds the third-party libraries from Debian's source packages into the dependency
# cache, once per architecture and set of package versions.
#   tools/deps.sh ARCH      (i686 or x86_64); prints the cache folder on its last line
set -euo pipefail
. "$(dirname "$0")/env.sh"

arch=${1:?architecture}
host=$arch-w64-mingw32
jobs=$(nproc)
packages="boost1.74 libcrypto++ bzip2 libjsoncpp freeimage libjpeg-turbo libpng1.6"

src_version() { apt-cache showsrc --only-source "$1" 2>/dev/null | sed -n 's/^Version: //p' | sort -V | tail -1; }

versions=""
for p in $packages; do versions="$versions $p=$(src_version "$p")"; done
versions="$versions gtest=$(dpkg-query -W -f='${Version}' googletest) boost-headers=$(dpkg-query -W -f='${Version}' libboost1.74-dev)"
versions="$versions cc=$($host-g++-posix -dumpversion)"
key=$( (echo "$versions"; cat "$0") | sha256sum | cut -c1-16)
out=$VORTANO_CACHE/deps/$arch-$key
if [ -f "$out/.done" ]; then echo "$out"; exit 0; fi

echo "Building dependencies for $arch into $out:$versions" >&2
srcroot=$VORTANO_CACHE/src
mkdir -p "$srcroot"
# Sources are fetched and unpacked (Debian patches applied) once, whatever the architecture; the
# two architectures' builds may run at the same time, so one unpacks while the other waits.
exec 8>"$srcroot/.lock"
flock 8
for p in $packages; do
  v=$(src_version "$p"); [ -n "$v" ] || { echo "no source package $p (is there a deb-src entry?)" >&2; exit 1; }
  d=$srcroot/$p-$v
  if [ ! -f "$d/.unpacked" ]; then
    rm -rf "$d" "$d.tmp"; mkdir -p "$d.tmp"
    (cd "$d.tmp" && apt-get source -q -q --download-only "$p=$v" >/dev/null 2>&1 \
       && dpkg-source -x ./*.dsc tree >/dev/null)
    mv "$d.tmp/tree" "$d"; rm -rf "$d.tmp"; touch "$d/.unpacked"
  fi
  eval "SRC_$(echo "$p" | tr -c 'a-z0-9\n' '_')=\$d"
done
flock -u 8

# An interrupted build resumes: each library is skipped once its archive exists.
mkdir -p "$out.tmp/include" "$out.tmp/lib"
O=$out.tmp
work=$O/work; mkdir -p "$work"
CC=$host-gcc-posix; CXX=$host-g++-posix; AR=$host-gcc-ar-posix
CFLAGS="-O2 -DNDEBUG"

# Header-only libraries come from the Debian -dev packages, exposed on their own so that the
# cross compiler never sees the rest of the host's /usr/include.
for h in boost spdlog fmt; do ln -sfn /usr/include/$h "$O/include/$h"; done
have() { [ -f "$O/lib/lib$1.a" ]; }

# compile_lib NAME FLAGS -- FILES...: compiles in parallel and archives lib<NAME>.a, members in the
# order of FILES. A FILES word may carry flags of that file alone after the path ("x_simd.cpp -maes").
compile_lib() {
  local name=$1; shift; local flags=()
  have "$name" && return 0
  while [ "$1" != "--" ]; do flags+=("$1"); shift; done; shift
  local objdir=$work/$name started=$SECONDS; mkdir -p "$objdir"
  local i=0 f; for f; do i=$((i + 1)); printf '%05d %s\n' "$i" "$f"; done | xargs -P "$jobs" -I{} sh -c '
    n=${1%% *}; job=${1#* }; f=${job%% *}; own=${job#"$f"}; shift; o="$0/${n}_$(basename "$f").o"
    case "$f" in *.c) c='"$CC"';; *) c='"$CXX"';; esac
    $c -c "$f" -o "$o" "$@" $own || { echo "failed: $f" >&2; exit 255; }' "$objdir" {} "${flags[@]}"
  rm -f "$O/lib/lib$name.a"
  $AR rcs "$O/lib/lib$name.a" "$objdir"/*.o
  echo "lib$name: $# sources, $((SECONDS - started)) s" >&2
}

# bzip2
b=$SRC_bzip2
compile_lib bz2 $CFLAGS -D_FILE_OFFSET_BITS=64 -- \
  $b/blocksort.c $b/huffman.c $b/crctable.c $b/randtable.c $b/compress.c $b/decompress.c $b/bzlib.c
cp $b/bzlib.h "$O/include/"

# Boost's compiled libraries, against the headers of libboost1.74-dev.
b=$SRC_boost1_74
# Catalog archives carry archive library version 15 in their header; versions 16 to 18 did not
# change text or XML archives, so our serialization library reports 15.
mkdir -p "$work/boost-patched"
sed 's/library_version_type(18)/library_version_type(15)/' \
  $b/libs/serialization/src/basic_archive.cpp > "$work/boost-patched/basic_archive.cpp"
grep -q 'library_version_type(15)' "$work/boost-patched/basic_archive.cpp"
# Catalog archives come from outside, and two checks of the input archive are debug-only or
# missing: a class id read for a pointer must be the one the archive registers next (else the
# class table is indexed out of range), and a reference to an earlier object must name that
# object's class (else a pointer of one class is aimed at an object of another).
sed -e '/^ *\(basic_iarchive_impl::\)\?track($/,/)/s/void \* & t$/void * \& t, class_id_type cid/' \
    -e 's/^\( *\)t = object_id_vector\[oid\]\.address;$/\1if(object_id_vector[oid].class_id != cid)\
\1    boost::serialization::throw_exception(\
\1        archive_exception(archive_exception::unregistered_cast));\
&/' \
    -e 's/if(!track(ar, t))$/if(!track(ar, t, cid))/' \
    -e 's/if(tracking \&\& ! track(ar, t))$/if(tracking \&\& ! track(ar, t, cid))/' \
    -e 's/^\( *\)BOOST_VERIFY(\(register_type(bpis_ptr->get_basic_serializer())\) == cid);$/\1if(\2 != cid)\
\1    boost::serialization::throw_exception(\
\1        archive_exception(archive_exception::unregistered_class));/' \
    -e 's/^    int i = cid;$/    if(cid < class_id_type(0))\
        boost::serialization::throw_exception(\
            archive_exception(archive_exception::unregistered_class));\
&/' \
  $b/libs/serialization/src/basic_iarchive.cpp > "$work/boost-patched/basic_iarchive.cpp"
[ "$(grep -c 'track(ar, t, cid)\|void \* & t, class_id_type cid' "$work/boost-patched/basic_iarchive.cpp")" = 4 ]
[ "$(grep -c 'throw_exception($' "$work/boost-patched/basic_iarchive.cpp")" = \
  "$(( $(grep -c 'throw_exception($' $b/libs/serialization/src/basic_iarchive.cpp) + 3 ))" ]
if grep -q 'BOOST_VERIFY' "$work/boost-patched/basic_iarchive.cpp"; then exit 1; fi
BFLAGS="$CFLAGS -std=c++17 -isystem $O/include -DBOOST_ALL_NO_LIB -w"
compile_lib boost_serialization $BFLAGS -I$b/libs/serialization/src -- \
  $(ls $b/libs/serialization/src/*.cpp | grep -v '/basic_i\?archive.cpp$') \
  "$work/boost-patched/basic_archive.cpp" "$work/boost-patched/basic_iarchive.cpp"
compile_lib boost_filesystem $BFLAGS -I$b/libs/filesystem/src -- $b/libs/filesystem/src/*.cpp
compile_lib boost_iostreams $BFLAGS -I"$O/include" -- \
  $b/libs/iostreams/src/{bzip2,zlib,gzip,file_descriptor,mapped_file}.cpp
compile_lib boost_thread $BFLAGS -DBOOST_THREAD_BUILD_LIB -DBOOST_THREAD_USE_LIB -- \
  $b/libs/thread/src/win32/{thread,tss_pe,thread_primitives}.cpp $b/libs/thread/src/future.cpp
compile_lib boost_random $BFLAGS -- $b/libs/random/src/random_device.cpp

# Crypto++: only the units that AES-GCM, SHA-1 and the filters pull in when every program links,
# in the library's own order (cryptlib, cpu, integer first). The SIMD units get the instruction set
# flags of the library's makefile, so the AES-NI, PCLMUL and SHA-NI paths stay in; which one runs is
# decided by the processor at run time. A program that starts using another Crypto++ class may
# need units added here: the link then names the missing symbols.
b=$SRC_libcrypto__
compile_lib cryptopp $CFLAGS -std=c++17 -w -- \
  $b/{cryptlib,cpu,integer}.cpp \
  $b/{algparam,allocate,asn,authenc,basecode,dll,ec2n,ecp,filters,fips140,gcm,gf2n,gfpcrypt,hex,hmac}.cpp \
  $b/{hrtimer,iterhash,misc,modes,mqueue,nbtheory,oaep,osrng,pubkey,queue,randpool,rdtables}.cpp \
  $b/{rijndael,rng,sha}.cpp \
  "$b/gcm_simd.cpp -mssse3 -mpclmul" "$b/gf2n_simd.cpp -mpclmul" "$b/rijndael_simd.cpp -msse4.1 -maes" \
  "$b/sha_simd.cpp -msse4.2 -msha" "$b/sse_simd.cpp -msse2"
mkdir -p "$O/include/cryptopp"; cp $b/*.h "$O/include/cryptopp/"

# jsoncpp
b=$SRC_libjsoncpp
compile_lib jsoncpp $CFLAGS -std=c++17 -I$b/include -- $b/src/lib_json/*.cpp
cp -r $b/include/json "$O/include/"

# libjpeg-turbo (portable C code paths) and libpng, for FreeImage's JPEG and PNG plugins.
b=$SRC_libjpeg_turbo
have jpeg || {
cmake -S $b -B "$work/jpeg" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$VORTANO_ROOT/cmake/mingw-$arch.cmake" \
  -DCMAKE_BUILD_TYPE=Release -DENABLE_SHARED=OFF -DENABLE_STATIC=ON -DWITH_SIMD=OFF -DWITH_TURBOJPEG=OFF \
  -DCMAKE_INSTALL_PREFIX="$work/jpeg-inst" >"$work/jpeg.log" 2>&1
cmake --build "$work/jpeg" --target install >>"$work/jpeg.log" 2>&1 || { tail -30 "$work/jpeg.log" >&2; exit 1; }
cp "$work"/jpeg-inst/include/{jpeglib.h,jerror.h,jconfig.h,jmorecfg.h} "$O/include/"
cp "$work"/jpeg-inst/lib/libjpeg.a "$O/lib/"
}

b=$SRC_libpng1_6
mkdir -p "$work/pngconf"; cp $b/scripts/pnglibconf.h.prebuilt "$work/pngconf/pnglibconf.h"
compile_lib png16 $CFLAGS -I"$work/pngconf" -DPNG_INTEL_SSE_OPT=0 -- \
  $b/{png,pngerror,pngget,pngmem,pngpread,pngread,pngrio,pngrtran,pngrutil,pngset,pngtrans,pngwio,pngwrite,pngwtran,pngwutil}.c
cp $b/png.h $b/pngconf.h "$work/pngconf/pnglibconf.h" "$O/include/"

# FreeImage: core, conversions, toolkit, metadata (no TIFF) and the BMP, JPEG and PNG plugins.
# FREE_IMAGE_FORMAT ids are positions in the plugin list, so every dropped format is registered
# as an empty placeholder to keep FIF_JPEG and FIF_PNG meaning what they say.
b=$SRC_freeimage
fi=$b/Source/FreeImage
mkdir -p "$work/fi"
{
  cat <<'PLACEHOLDER'
#include <windows.h>
#include "FreeImage.h"
#include "Plugin.h"
static const char *DLL_CALLCONV PlaceholderFormat() { return "UNAVAILABLE"; }
static void DLL_CALLCONV InitPlaceholder(Plugin *plugin, int) { plugin->format_proc = PlaceholderFormat; }
PLACEHOLDER
  sed -e '/s_plugins->AddNode(Init\(BMP\|JPEG\|PNG\))/b' \
      -e 's/s_plugins->AddNode(Init[A-Z0-9]*\([,)]\)/s_plugins->AddNode(InitPlaceholder\1/' \
      $fi/Plugin.cpp
} > "$work/fi/Plugin.cpp"
grep -q 'AddNode(InitPNG)' "$work/fi/Plugin.cpp"; grep -q 'AddNode(InitPlaceholder, NULL, "PBM"' "$work/fi/Plugin.cpp"
grep -q 'static void DLL_CALLCONV InitPlaceholder' "$work/fi/Plugin.cpp"
fisrc=$(ls $fi/*.cpp $fi/*.c | grep -v -E '/(Plugin[A-Z0-9].*|Plugin|J2KHelper|PSDParser|MNGHelper|TIFFLogLuv)\.(cpp|c)$')
compile_lib freeimage $CFLAGS -std=c++14 -w -DFREEIMAGE_LIB -DOPJ_STATIC -DDISABLE_PERF_MEASUREMENT \
  -I$b/Source -I$b/Source/Metadata -I$b/Source/FreeImageToolkit -I"$O/include" -- \
  $fisrc $fi/PluginBMP.cpp $fi/PluginJPEG.cpp $fi/PluginPNG.cpp "$work/fi/Plugin.cpp" \
  $b/Source/FreeImageToolkit/*.cpp $(ls $b/Source/Metadata/*.cpp | grep -v XTIFF)
cp $b/Source/FreeImage.h "$O/include/"

# GoogleTest from Debian's googletest sources.
g=/usr/src/googletest
compile_lib gtest $CFLAGS -std=c++17 -I$g/googletest/include -I$g/googletest -- $g/googletest/src/gtest-all.cc
compile_lib gtest_main $CFLAGS -std=c++17 -I$g/googletest/include -- $g/googletest/src/gtest_main.cc
compile_lib gmock $CFLAGS -std=c++17 -I$g/googletest/include -I$g/googlemock/include -I$g/googlemock -- \
  $g/googlemock/src/gmock-all.cc
cp -r $g/googletest/include/gtest $g/googlemock/include/gmock "$O/include/"

rm -rf "$work"
echo "$versions" > "$O/VERSIONS"
touch "$O/.done"
rm -rf "$out"; mv "$O" "$out"
echo "$out"
