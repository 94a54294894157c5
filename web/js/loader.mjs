// Fetches the module, the content and the font together, reports the bytes
// as they arrive, and compiles the module while it downloads.
//
// Streaming compilation needs the server to call the module
// application/wasm; a server that calls it something else (a plain static
// server, a misconfigured host) gets the module read whole and compiled
// after, which is slower but the same module.

// A response whose body counts its bytes into `arrived` as it is read.
function counted(response, arrived) {
  const reader = response.body.getReader();
  const body = new ReadableStream({
    async pull(controller) {
      const { done, value } = await reader.read();
      if (done) {
        controller.close();
        return;
      }
      arrived(value.byteLength);
      controller.enqueue(value);
    },
    cancel: (reason) => reader.cancel(reason),
  });
  return new Response(body, { headers: response.headers, status: response.status });
}

async function fetched(url) {
  const response = await fetch(url);
  if (!response.ok) throw new Error(`${url}: the server answered ${response.status} ${response.statusText}`);
  return response;
}

// The size a response announces, or 0 when it does not (or announces the
// size of a compressed body, which is not the bytes the page reads).
function announcedSize(response) {
  if (response.headers.get('content-encoding')) return 0;
  return Number(response.headers.get('content-length')) || 0;
}

function compile(response) {
  const type = response.headers.get('content-type') ?? '';
  if (WebAssembly.compileStreaming && type.split(';')[0].trim() === 'application/wasm') {
    return WebAssembly.compileStreaming(response);
  }
  return response.arrayBuffer().then((bytes) => WebAssembly.compile(bytes));
}

// The bytes to expect: the build's list of sizes (sizesUrl, fetched beside
// the rest), else what the servers announced, else 0 for not known.
async function expectedBytes(sizesUrl, urls, responses) {
  try {
    const response = await fetch(sizesUrl);
    if (response.ok) {
      const sizes = await response.json();
      if (urls.every((u) => Number.isFinite(sizes[u]))) return urls.reduce((sum, u) => sum + sizes[u], 0);
    }
  } catch {
    // No list, or not one the page can read: the servers' word will do.
  }
  const announced = (await responses).map(announcedSize);
  return announced.every((s) => s > 0) ? announced.reduce((a, b) => a + b, 0) : 0;
}

// `progress(loaded, total)` is called as bytes arrive; total is 0 when
// neither the build nor the server said how many to expect. Resolves to
// { module, pack, font }: the compiled module, the parsed content pack and
// the font's bytes.
export async function load({ moduleUrl, packUrl, fontUrl, sizesUrl, progress }) {
  const urls = [moduleUrl, packUrl, fontUrl];
  const pending = Promise.all(urls.map(fetched));
  const [responses, total] = await Promise.all([pending, expectedBytes(sizesUrl, urls, pending)]);
  let loaded = 0;
  const arrived = (bytes) => {
    loaded += bytes;
    progress(loaded, total);
  };
  const [wasm, pack, font] = responses.map((r) => counted(r, arrived));
  const [module, packText, fontBytes] = await Promise.all([compile(wasm), pack.text(), font.arrayBuffer()]);
  let packed;
  try {
    packed = JSON.parse(packText);
  } catch (e) {
    throw new Error(`${packUrl}: not a content pack (${e.message})`);
  }
  return { module, pack: packed, font: new Uint8Array(fontBytes) };
}
