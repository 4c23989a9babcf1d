// Plain-text clipboard writes through the web view's asynchronous clipboard.
export function writeClipboardText(text: string): Promise<void> {
  try {
    return navigator.clipboard.writeText(text);
  } catch (error) {
    return Promise.reject(error);
  }
}
