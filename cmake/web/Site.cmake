# Run after the browser executable links (cmake -P): puts the page's own files next to
# index.js, index.wasm and index.data in OUT, with the service worker's version made from
# what it caches so that every build with a change is a new offline copy.
foreach(f index.html manifest.webmanifest)
  configure_file("${WEB}/${f}" "${OUT}/${f}" COPYONLY)
endforeach()
set(digest "")
foreach(f index.html index.js index.wasm index.data manifest.webmanifest)
  file(SHA256 "${OUT}/${f}" one)
  string(APPEND digest "${one}")
endforeach()
string(SHA256 version "${digest}")
string(SUBSTRING "${version}" 0 16 FT_WEB_VERSION)
configure_file("${WEB}/sw.js" "${OUT}/sw.js" @ONLY)
