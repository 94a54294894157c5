// Where the page under test is: the scripts as they ship in the site
// (BUSLINE_SITE, else build-web/site beside the sources), imported from there.
import path from 'node:path';
import { fileURLToPath, pathToFileURL } from 'node:url';

const here = path.dirname(fileURLToPath(import.meta.url));
export const site = process.env.BUSLINE_SITE ?? path.join(here, '..', '..', 'build-web', 'site');
export const pageScript = (name) => import(pathToFileURL(path.join(site, 'js', name)).href);
