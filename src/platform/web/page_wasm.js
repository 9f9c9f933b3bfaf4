// The WebAssembly is inside the page: it is compiled from the bytes at hand, so that the page
// never fetches anything, not even itself.
Module.instantiateWasm = function (imports, receiveInstance) {
  WebAssembly.instantiate(tryParseAsDataURI(wasmBinaryFile), imports).then(function (result) {
    receiveInstance(result.instance, result.module);
  });
  return {};
};
