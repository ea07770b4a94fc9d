import { invoke } from './bridge';

/** The program's version, "2.2.1" for this build. */
export const getVersion = (): Promise<string> => invoke<string>('plugin:app|version');
export const getName = (): Promise<string> => invoke<string>('plugin:app|name');
export const getIdentifier = (): Promise<string> => invoke<string>('plugin:app|identifier');
