// What the loading line says of a download: a share where the file's length is known, else the
// bytes so far.

// The file's length from its answer's headers, or 0 where it is not known: a compressed answer's
// Content-Length counts the compressed bytes, not those the page reads.
export function downloadLength(headers) {
  if (headers.get("Content-Encoding")) return 0;
  return Number(headers.get("Content-Length")) || 0;
}

// The share of `file` downloaded, 0 to 1, or null where its length is not known.
export function downloadShare(file) {
  return file.total > 0 ? Math.min(1, file.loaded / file.total) : null;
}

// A count of bytes as a reader takes it in: kB below a megabyte, MB with one decimal above.
export function byteCount(bytes) {
  return bytes < 1000000 ? Math.round(bytes / 1000) + " kB" : (bytes / 1000000).toFixed(1) + " MB";
}

// The loading line's words for `file`; `waiting`: a Start pressed early waits for the music.
export function progressText(file, waiting) {
  const share = downloadShare(file);
  const amount = share === null ? byteCount(file.loaded) : Math.round(100 * share) + "%";
  const doing = waiting ? "The show starts once its music is in…" : file.loading;
  return doing + " " + amount;
}
