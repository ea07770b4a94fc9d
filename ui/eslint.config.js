import { includeIgnoreFile } from '@eslint/compat';
import js from '@eslint/js';
import prettier from 'eslint-config-prettier';
import svelte from 'eslint-plugin-svelte';
import globals from 'globals';
import { fileURLToPath } from 'node:url';
import ts from 'typescript-eslint';
import svelteConfig from './svelte.config.js';

const gitignorePath = fileURLToPath(new URL('./.gitignore', import.meta.url));

export default ts.config(
	includeIgnoreFile(gitignorePath),
	js.configs.recommended,
	...ts.configs.recommended,
	...svelte.configs.recommended,
	prettier,
	...svelte.configs.prettier,
	{
		languageOptions: {
			globals: { ...globals.browser, ...globals.node }
		},
		rules: {
			// TypeScript checks names itself (svelte-check); this rule only misreads types.
			'no-undef': 'off',
			// A leading underscore marks what is left unused on purpose: the rest of
			// a destructured object, an `{#each}` item only counted.
			'@typescript-eslint/no-unused-vars': [
				'error',
				{ argsIgnorePattern: '^_', varsIgnorePattern: '^_', caughtErrorsIgnorePattern: '^_' }
			]
		}
	},
	{
		files: ['**/*.ts', '**/*.js'],
		rules: {
			// A handler made before the value it reads (a listener that removes
			// itself, a loader its guards call back) declares that value first.
			'prefer-const': ['error', { ignoreReadBeforeAssign: true }]
		}
	},
	{
		files: ['**/*.svelte', '**/*.svelte.ts', '**/*.svelte.js'],
		languageOptions: {
			parserOptions: {
				projectService: true,
				extraFileExtensions: ['.svelte'],
				parser: ts.parser,
				svelteConfig
			}
		},
		rules: {
			// Page state holds plain Maps and Sets on purpose: derived indexes made
			// again whole, and timer and cache bookkeeping no view reads.
			'svelte/prefer-svelte-reactivity': 'off'
		}
	}
);
